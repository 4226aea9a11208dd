#pragma once

#include "pointer/WaylandDesktop.h"

// sway shows black around a full-screen window and centres every new floating window, X
// windows too, on the screen that has its focus; with its defaults that is the pointer's
// screen, since its focus follows the pointer from screen to screen and a key that moves the
// focus to another screen moves the pointer there. So several screens get one floating cover
// where that cover's size is known: the focused screen's, which sway tells over its IPC, or
// any screen's when all have the same size. It draws the windows' decorations.
class SwayDesktop : public WaylandDesktop {
public:
    bool decoratesWindows() const override;
    std::optional<qsizetype> focusedScreen(const QList<QRect>& screens) const override;
    CoverLayout coverLayout(bool speaksWayland, const QList<QSize>& screens,
                            bool focusKnown) const override;
};
