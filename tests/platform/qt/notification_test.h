// SPDX-License-Identifier: MIT
// The fake notification service of the notification tests. Its own header, beside the test, so
// that the build's meta-object compiler takes it up with the test program's other classes.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace qt_test {

// The notification service, as far as the test needs it: it keeps what it was sent.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

  public:
    QStringList summaries;
    QStringList bodies;

  public slots:
    uint Notify(const QString& app_name, uint replaces_id, const QString& app_icon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int expire_timeout) {
        static_cast<void>(app_name);
        static_cast<void>(replaces_id);
        static_cast<void>(app_icon);
        static_cast<void>(actions);
        static_cast<void>(hints);
        static_cast<void>(expire_timeout);
        summaries << summary;
        bodies << body;
        return static_cast<uint>(summaries.size());
    }
};

}  // namespace qt_test
