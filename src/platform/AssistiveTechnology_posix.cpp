#include "platform/AssistiveTechnologyNative.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>
#include <utility>

// Qt's bridge connects to the accessibility bus wherever one is up, and on X11 that bus is up
// in most desktop sessions, with or without a screen reader. A screen reader, and any
// assistive technology that wants the programs' events, says so in the bus's status, which
// Qt's bridge reads as it starts but does not tell; so it is asked once more, without waiting.
void confirmAssistiveTechnology(QPointer<QObject> context, std::function<void()> then) {
    if (qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON") ||
        !qEnvironmentVariableIsEmpty("AT_SPI_BUS_ADDRESS")) {
        // The ways a client that sets no status has Qt's bridge serve it all the same: asked
        // for always, or handed the accessibility bus itself.
        then();
        return;
    }
    QDBusMessage get = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
    get << QStringLiteral("org.a11y.Status");
    auto* watcher =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(get), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [watcher, then = std::move(then)] {
                         watcher->deleteLater();
                         const QDBusPendingReply<QVariantMap> reply = *watcher;
                         if (reply.isError())
                             return;
                         const QVariantMap status = reply.value();
                         if (status.value(QStringLiteral("ScreenReaderEnabled")).toBool() ||
                             status.value(QStringLiteral("IsEnabled")).toBool())
                             then();
                     });
}
