#include "pointer/CurrentDesktop.h"
#include "pointer/PointerMenu.h"
#include "pointer/ScreenCover.h"
#include "pointer/UndecoratedWindows.h"

#include <QCursor>
#include <QFontDatabase>
#include <QMenu>
#include <thread>

namespace {

// How long the covers wait on the screen for the pointer before the menu opens in the middle
// of the screen instead; on a busy machine the compositor may take a few hundred milliseconds
// to report the pointer, and only a session without any pointer pays the whole wait.
constexpr int pointerGraceMs = 1000;
// How long an uncertain position (XWayland's first report) waits for a better one once the
// compositor has shown the cover. XWayland reports the pointer's true place as soon as the
// compositor tells it (on sway within milliseconds, up to 80 on a busy machine), which ends
// the wait; a compositor may hold that back until the program has drawn the cover anew (sway
// for up to 200 ms), and a busy machine adds to that, so the wait is as long as the one for
// any report at all. Only where XWayland is never told, or there is no pointer, does the menu
// pay it.
constexpr int pointerSettleMs = pointerGraceMs;

// A Wayland session, whether Qt speaks Wayland itself or X through XWayland: in both, a new
// program does not learn where the pointer is until it enters one of the program's windows.
bool onWayland() {
    return speaksWayland() || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

} // namespace

void execAtPointer(QMenu& menu) {
    if (!onWayland()) {
        menu.exec(QCursor::pos());
        return;
    }
    // The covers and the menu are frameless, and in a start without a resident instance they
    // are the program's first windows: Qt decides then, for the whole run, that it needs
    // nothing for decorations. A message on a fault afterwards goes without Qt's decorations
    // where the compositor draws none either (GNOME Shell).
    const UndecoratedWindows undecorated;
    // Qt reads the system's list of fonts as it first measures a text: some milliseconds that
    // the menu's layout would spend while the compositor's report of the pointer waits for it.
    // Another thread reads it while the covers, which show no text, go up; Qt's font database
    // is shared between threads.
    const std::jthread fonts([] { QFontDatabase::families(); });
    ScreenCover cover;
    // A long list takes milliseconds to lay out: while the compositor has yet to report the
    // pointer they cost nothing.
    cover.waitForPointer(pointerGraceMs, pointerSettleMs, [&] { cover.layOut(menu); });
    cover.exec(menu);
}
