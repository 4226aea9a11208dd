/*
 * Chooses a dialog's owner by testing Qt's platform name.
 */
#include "platform/DialogOwner.h"

#include <QApplication>
#include <QString>
#include <QWidget>

bool compositorPlacesWindows(const QString& platformName) {
    return platformName.startsWith(QLatin1String("wayland"));
}

QWidget* dialogOwner(QWidget* parent) {
    if (parent || !compositorPlacesWindows(QGuiApplication::platformName()))
        return parent;
    // Null while no window of the program is active.
    return QApplication::activeWindow();
}
