#pragma once

#include "pointer/WaylandDesktop.h"

// KWin, KDE Plasma's compositor: like any other, but it draws the windows' decorations.
class KwinDesktop : public WaylandDesktop {
public:
    bool decoratesWindows() const override;
};
