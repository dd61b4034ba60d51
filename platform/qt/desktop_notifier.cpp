// SPDX-License-Identifier: MIT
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
    return {QString::fromStdString(progress.notice_summary),
            QString::fromStdString(progress.notice_body)};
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
