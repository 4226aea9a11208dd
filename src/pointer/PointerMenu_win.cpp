#include "pointer/PointerMenu.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QWidget>
#include <windows.h>

void execAtPointer(QMenu& menu) {
    const QPoint pointer = QCursor::pos();
    // A popup never activates itself, and without an active window of ours the keys go to
    // the window the user was in. A process started from the shell by the user's own input
    // may take the foreground once: it goes to this invisible window, whose keys Qt passes
    // on to the open menu.
    QWidget anchor(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    anchor.setAttribute(Qt::WA_TranslucentBackground);
    anchor.setWindowOpacity(0.0);
    anchor.setGeometry(pointer.x(), pointer.y(), 1, 1);
    anchor.show();
    SetForegroundWindow(reinterpret_cast<HWND>(anchor.winId()));
    anchor.activateWindow();
    // Qt makes a popup's window with its parent's as owner, so the hidden main form would get
    // a window made for nothing but that: under Wine a framed top-level window costs more than
    // everything else the start does before the menu. The anchor, made anyway, owns the menu
    // while it is open; the form, which the menu belongs to, gets it back once it has closed.
    QWidget* const owner = menu.parentWidget();
    const Qt::WindowFlags flags = menu.windowFlags();
    menu.setParent(&anchor, flags);
    // Before it shows, the menu measures every item, and each measurement asks whether the
    // menu's window is the active one. Unless Qt already counts it as active, Qt asks the
    // system for the foreground window each time, a round trip to the server under Wine:
    // some 4,000 of them for 1000 entries, more than half of the time such a menu took.
    // Shown, a popup counts as active anyway, so nothing else sees a difference.
    QApplication::setActiveWindow(&menu);
    menu.exec(pointer);
    menu.setParent(owner, flags);
}
