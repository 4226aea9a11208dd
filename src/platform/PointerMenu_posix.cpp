#include "platform/PointerMenu.h"
#include "platform/ScreenCover.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>

namespace {

// How long the covers wait on the screen for the pointer before the menu opens in the middle
// of the screen instead.
constexpr int pointerGraceMs = 250;

// A Wayland session, whether Qt speaks Wayland itself or X through XWayland: in both, a new
// program does not learn where the pointer is until it enters one of the program's windows.
bool onWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland")) ||
           qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

} // namespace

void execAtPointer(QMenu& menu) {
    if (!onWayland()) {
        menu.exec(QCursor::pos());
        return;
    }
    ScreenCover cover;
    cover.waitForPointer(pointerGraceMs);
    cover.exec(menu);
}
