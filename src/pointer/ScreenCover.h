#pragma once

#include "pointer/CoverLayout.h"

#include <QPoint>
#include <QPointer>
#include <Qt>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class CoverWindow;
class QMenu;
class QWidget;

// Invisible windows over the screens, laid out as the session's desktop strategy says, for
// desktops that tell a newly started program neither where the pointer is nor let a menu
// without a parent window place itself (Wayland, and X programs under XWayland until the
// pointer crosses one of their windows).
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
    CoverWindow* chosen() const;
    void layOutIn(QMenu& menu, CoverWindow& cover);
    // Makes the menu that a cover held the window it was before.
    void giveBack();
    // The popup over the maximized cover, once there is one.
    CoverWindow* popup() const;
    // What a cover calls with each pointer position it sees.
    std::function<void(CoverWindow*, QPoint, bool certain)> seen();

    CoverLayout m_layout = CoverLayout::Floating;
    std::vector<std::unique_ptr<CoverWindow>> m_covers;
    CoverWindow* m_entered = nullptr;
    QPoint m_pointer;
    // Once set, later pointer positions no longer move the menu.
    bool m_certain = false;
    // The covers are one pixel short of their size, from the last nudge of the wait.
    bool m_nudged = false;
    // The menu inside a cover, and what it was before.
    QPointer<QMenu> m_held;
    QPointer<QWidget> m_heldParent;
    Qt::WindowFlags m_heldFlags;
    // What the desktop needed done for the covers to show; it ends before they go.
    std::jthread m_prepared;
};
