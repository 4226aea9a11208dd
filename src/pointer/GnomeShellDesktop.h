#pragma once

#include "pointer/WaylandDesktop.h"

// GNOME Shell hides its top bar under a full-screen window and opens a new window on the
// screen the pointer is on, however many there are: a Wayland program gets one maximized
// cover, which stays out of the bar. Its Activities overview would hide the covers and keep
// the keyboard; it closes as they go up. The program draws the windows' decorations itself.
class GnomeShellDesktop : public WaylandDesktop {
public:
    CoverLayout coverLayout(bool speaksWayland, const QList<QSize>& screens,
                            bool focusKnown) const override;
    std::jthread prepareForCovers(int timeoutMs) const override;
};
