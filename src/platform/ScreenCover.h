#pragma once

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class QMenu;
class QWidget;

// Where a menu opens inside `area` (the screen it opens on): with its top-left corner at the
// pointer when the pointer's position is known, otherwise centred; moved back inside the
// area where it would stick out, as a menu at the pointer does near a screen's edge.
QPoint menuOrigin(std::optional<QPoint> pointer, const QRect& area, const QSize& menu);

// How the covers lie over the screens. Floating: a window of each screen's size on each
// screen, which leaves the user's windows visible behind it. FloatingOnFocus: one such
// window, of the size of the screen that has sway's focus, where sway opens it (it centres
// every new floating window there, X windows too); with sway's defaults that is the pointer's
// screen, since its focus follows the pointer from screen to screen and a key that moves the
// focus to another screen moves the pointer there. FullScreen: a full-screen window
// on each screen, the only way a Wayland program can ask for a window on a given screen.
// WorkArea: one maximized window, which GNOME Shell opens on the screen the pointer is on and
// keeps out of its top bar, where full-screen windows would hide the bar and a floating one
// would reach below the screen; with a popup of the same size over it, which holds the menu.
enum class CoverLayout { Floating, FloatingOnFocus, FullScreen, WorkArea };

// The layout for a program that speaks Wayland itself or not, with screens of the sizes
// `screens`, on the desktops that XDG_CURRENT_DESKTOP names in `desktops`, on sway or not,
// where `swayTold` says whether sway has said which screen has its focus. sway shows black
// around a full-screen window, so it gets one floating cover where that cover's size is
// known: the focused screen's, or any screen's when all have the same size.
CoverLayout coverLayout(bool speaksWayland, const QList<QSize>& screens, const QByteArray& desktops,
                        bool sway, bool swayTold);

// Invisible windows over the screens (laid out by coverLayout), for desktops that tell a
// newly started program neither where the pointer is nor let a menu without a parent window
// place itself (Wayland, and X programs under XWayland until the pointer crosses one of their
// windows).
// The first pointer event on a cover gives the pointer's position, and the menu then opens
// inside that cover, so its place is exact whatever the compositor does with windows.
class ScreenCover {
public:
    ScreenCover();
    ~ScreenCover();
    ScreenCover(const ScreenCover&) = delete;
    ScreenCover& operator=(const ScreenCover&) = delete;

    // Waits until the pointer has shown itself on a cover. An uncertain sighting (XWayland's
    // first report) is taken once a cover has had the keyboard for `settleMs` without a better
    // one, or after `graceMs` where no cover gets the keyboard; with no sighting at all it
    // gives up once every cover has been on the screen for `graceMs` (no pointer over any
    // screen). Returns the pointer's position, if any, in the coordinates of the cover it is
    // on. `meanwhile` runs once every cover's first frame has gone to the compositor, while
    // the compositor has yet to tell where the pointer is: what the menu needs done is better
    // done then than after.
    std::optional<QPoint> waitForPointer(int graceMs, int settleMs,
                                         const std::function<void()>& meanwhile = {});

    // Lays `menu` out inside the cover it will most likely open in, so that `exec` has
    // nothing left to measure there. The menu is a part of that cover until `exec` has
    // closed it or the covers go.
    void layOut(QMenu& menu);

    // Shows `menu` inside the cover the pointer is on (else the one with the keyboard), with
    // its top-left corner at the pointer or centred, and returns when it has closed. A click
    // on the cover outside the menu closes it.
    void exec(QMenu& menu);

private:
    class Cover;
    Cover* chosen() const;
    void layOutIn(QMenu& menu, Cover& cover);
    // Makes the menu that a cover held the window it was before.
    void giveBack();
    // The popup over the maximized cover, once there is one.
    Cover* popup() const;
    // What a cover calls with each pointer position it sees.
    std::function<void(Cover*, QPoint, bool certain)> seen();

    CoverLayout m_layout = CoverLayout::Floating;
    std::vector<std::unique_ptr<Cover>> m_covers;
    Cover* m_entered = nullptr;
    QPoint m_pointer;
    // Once set, later pointer positions no longer move the menu.
    bool m_certain = false;
    // The covers are one pixel short of their size, from the last nudge of the wait.
    bool m_nudged = false;
    // The menu inside a cover, and what it was before.
    QPointer<QMenu> m_held;
    QPointer<QWidget> m_heldParent;
    Qt::WindowFlags m_heldFlags;
    // Closes GNOME Shell's overview, if open; it ends before the covers go.
    std::jthread m_overview;
};
