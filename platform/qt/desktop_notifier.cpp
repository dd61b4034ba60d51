// Desktop notifications (see desktop_notifier.h).
//
// Threads: main thread only.
#include "platform/qt/desktop_notifier.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace qtview {
namespace {

constexpr const char* notifications_service = "org.freedesktop.Notifications";
constexpr const char* notifications_path = "/org/freedesktop/Notifications";
constexpr const char* notifications_interface = "org.freedesktop.Notifications";
constexpr int default_timeout = -1;  // the service's own

QString counted(int64_t count, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(count).arg(QString::fromLatin1(count == 1 ? one : many));
}

// The session bus of the environment as it is now: a connection per bus address, so a test's
// private bus is used, not one the process met before.
QDBusConnection session_bus() {
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (address.isEmpty()) {
        return QDBusConnection::sessionBus();
    }
    const QString name = QStringLiteral("fileward-notifications ") + address;
    const QDBusConnection existing(name);
    return existing.isConnected() ? existing : QDBusConnection::connectToBus(address, name);
}

}  // namespace

ScanNotification notification_of(const winmodel::ScanProgress& progress) {
    ScanNotification notification;
    if (!progress.ended ||
        (progress.changed == 0 && progress.removed == 0 && progress.failures == 0)) {
        return notification;
    }
    QStringList found;
    if (progress.changed > 0) {
        found << counted(progress.changed, "changed file", "changed files");
    }
    if (progress.removed > 0) {
        found << counted(progress.removed, "removed file", "removed files");
    }
    if (progress.failures > 0) {
        found << counted(progress.failures, "failure", "failures");
    }
    notification.summary = QStringLiteral("Fileward: ") + found.join(QStringLiteral(", "));
    QStringList lines;
    for (const std::string& finding : progress.first_findings) {
        lines << QString::fromStdString(finding);
    }
    const int64_t total = progress.changed + progress.removed + progress.failures;
    if (total > static_cast<int64_t>(lines.size()) && !lines.isEmpty()) {
        lines << QStringLiteral("and %1 more").arg(total - lines.size());
    }
    notification.body = lines.join(u'\n');
    return notification;
}

bool send_desktop_notification(const ScanNotification& notification) {
    QDBusConnection bus = session_bus();
    if (!bus.isConnected()) {
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(notifications_service), QString::fromLatin1(notifications_path),
        QString::fromLatin1(notifications_interface), QStringLiteral("Notify"));
    call << QStringLiteral("Fileward") << 0U << QStringLiteral("org.fileward.Fileward")
         << notification.summary << notification.body << QStringList() << QVariantMap()
         << default_timeout;
    // No reply is waited for: without a service the call fails on its own.
    call.setAutoStartService(false);
    return bus.send(call);
}

void tell_about_scan(const winmodel::ScanProgress& progress, QWidget& window) {
    const ScanNotification notification = notification_of(progress);
    if (notification.summary.isEmpty()) {
        return;
    }
    send_desktop_notification(notification);
    QApplication::alert(&window);
}

}  // namespace qtview
