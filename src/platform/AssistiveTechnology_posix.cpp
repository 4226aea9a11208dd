#include "platform/AssistiveTechnology.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>
#include <utility>

namespace {

// Qt's bridge connects to the accessibility bus wherever one is up, and on X11 that bus is up
// in most desktop sessions, with or without a screen reader. A screen reader, and any
// assistive technology that wants the programs' events, says so in the bus's status, which
// Qt's bridge reads as it starts but does not tell; so it is asked once more, without waiting.
void askStatus(QPointer<QObject> context, std::function<void()> then) {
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

// Waits for Qt's bridge to come up and asks then; it comes up only once the accessibility
// bus has answered, which may be after the program's first window is on the screen.
class BridgeWatch : public QObject, public QAccessible::ActivationObserver {
public:
    BridgeWatch(QObject* context, std::function<void()> then)
        : QObject(context), m_then(std::move(then)) {
        QAccessible::installActivationObserver(this);
    }
    ~BridgeWatch() override { QAccessible::removeActivationObserver(this); }

    void accessibilityActiveChanged(bool active) override {
        if (!active || !m_then)
            return;
        // The bridge tells of itself only after the observers: the application is not yet on
        // the bus, and events sent now would come from a program that no client knows.
        QTimer::singleShot(
            0, parent(), [context = QPointer<QObject>(parent()), then = std::exchange(m_then, {})] {
                if (context)
                    askStatus(context, then);
            });
        deleteLater();
    }

private:
    std::function<void()> m_then;
};

} // namespace

void whenAssistiveTechnologyRuns(QObject* context, std::function<void()> then) {
    if (QAccessible::isActive())
        askStatus(context, std::move(then));
    else
        new BridgeWatch(context, std::move(then));
}
