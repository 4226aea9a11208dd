#include "pointer/CurrentDesktop.h"

#include <QGuiApplication>
#include <QList>
#include <QtGlobal>

bool namesDesktop(const QByteArray& desktops, const QByteArray& desktop) {
    return desktops.split(':').contains(desktop);
}

QByteArray currentDesktops() {
    return qgetenv("XDG_CURRENT_DESKTOP");
}

bool onSway() {
    return qEnvironmentVariableIsSet("SWAYSOCK");
}

bool speaksWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}
