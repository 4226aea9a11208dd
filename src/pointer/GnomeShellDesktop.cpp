#include "pointer/GnomeShellDesktop.h"

#include "pointer/ShellOverview.h"

CoverLayout GnomeShellDesktop::coverLayout(bool speaksWayland, const QList<QSize>& screens,
                                           bool focusKnown) const {
    if (speaksWayland)
        return CoverLayout::WorkArea;
    return WaylandDesktop::coverLayout(speaksWayland, screens, focusKnown);
}

std::jthread GnomeShellDesktop::prepareForCovers(int timeoutMs) const {
    // The compositor reports the pointer over the covers once the overview is gone; the bus's
    // round trips take another thread, so that the covers' first frames need not wait.
    return std::jthread([timeoutMs] { leaveShellOverview(timeoutMs); });
}
