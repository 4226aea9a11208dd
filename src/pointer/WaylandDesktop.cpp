/*
 * Answers from its arguments alone, without asking the compositor; SwayDesktop falls back on its
 * coverLayout.
 */
#include "pointer/WaylandDesktop.h"

bool WaylandDesktop::decoratesWindows() const {
    return false;
}

std::optional<qsizetype> WaylandDesktop::focusedScreen(const QList<QRect>&) const {
    return std::nullopt;
}

CoverLayout WaylandDesktop::coverLayout(bool speaksWayland, const QList<QSize>& screens,
                                        bool) const {
    if (!speaksWayland || screens.size() < 2)
        return CoverLayout::Floating;
    return CoverLayout::FullScreen;
}

std::jthread WaylandDesktop::prepareForCovers(int) const {
    // A default-constructed jthread has no thread to join, so destroying it waits for nothing.
    return {};
}
