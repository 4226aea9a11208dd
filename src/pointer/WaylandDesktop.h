#pragma once

#include "pointer/DesktopStrategy.h"

// Any Wayland compositor: it tells a Wayland window where the pointer is as the window
// appears under it, and places the program's windows itself. A full-screen window is the only
// way to ask for a window on a given screen, so each of several screens gets one; on one
// screen, and for X covers through XWayland, which go where they are put, floating covers
// leave the user's windows visible behind them. Sees to nothing else.
class WaylandDesktop : public DesktopStrategy {
public:
    bool decoratesWindows() const override;
    std::optional<qsizetype> focusedScreen(const QList<QRect>& screens) const override;
    CoverLayout coverLayout(bool speaksWayland, const QList<QSize>& screens,
                            bool focusKnown) const override;
    std::jthread prepareForCovers(int timeoutMs) const override;
};
