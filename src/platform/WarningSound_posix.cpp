#include "platform/WarningSound.h"

#include <QApplication>

// Desktops here have no sound per kind of message; the bell is what they offer.
void playWarningSound() {
    QApplication::beep();
}
