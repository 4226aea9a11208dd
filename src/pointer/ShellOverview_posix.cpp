#include "pointer/ShellOverview.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFileInfo>
#include <QString>

namespace {

// The session bus as libdbus finds it, without its last resort: where neither the variable
// nor the runtime directory's socket names one, libdbus would start a bus of its own for the
// display, which no shell is on.
QString sessionBusAddress() {
    if (const QString named = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"); !named.isEmpty())
        return named;
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtimeDir.isEmpty())
        return {};
    const QString socket = runtimeDir + QStringLiteral("/bus");
    return QFileInfo(socket).exists() ? QStringLiteral("unix:path=") + socket : QString();
}

} // namespace

void leaveShellOverview(int timeoutMs) {
    const QString address = sessionBusAddress();
    if (address.isEmpty())
        return;
    // A connection of its own, which any thread may use, kept for the next menus of a
    // resident instance; one that has failed is made anew next time.
    const QString name = QStringLiteral("tarnello-shell-overview");
    QDBusConnection bus = QDBusConnection::connectToBus(address, name);
    if (!bus.isConnected()) {
        QDBusConnection::disconnectFromBus(name);
        return;
    }
    QDBusMessage set = QDBusMessage::createMethodCall(
        QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    set << QStringLiteral("org.gnome.Shell") << QStringLiteral("OverviewActive")
        << QVariant::fromValue(QDBusVariant(false));
    // Only a running shell has an overview to leave.
    set.setAutoStartService(false);
    // The shell closes an overview that is open and ignores the rest.
    bus.call(set, QDBus::Block, timeoutMs);
}
