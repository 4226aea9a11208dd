#include "pointer/SwayDesktop.h"

#include "pointer/SwayIpc.h"

#include <algorithm>

bool SwayDesktop::decoratesWindows() const {
    return true;
}

std::optional<qsizetype> SwayDesktop::focusedScreen(const QList<QRect>& screens) const {
    if (screens.size() < 2)
        return std::nullopt;
    // sway answers at once; one that does not gets the covers that need no answer.
    constexpr int swayAnswersMs = 250;
    const std::optional<QRect> focused = focusedOutput(swayOutputs(swayAnswersMs));
    if (!focused)
        return std::nullopt;
    const qsizetype at = screens.indexOf(*focused);
    return at >= 0 ? std::optional(at) : std::nullopt;
}

CoverLayout SwayDesktop::coverLayout(bool speaksWayland, const QList<QSize>& screens,
                                     bool focusKnown) const {
    const bool alike = std::all_of(screens.begin(), screens.end(),
                                   [&](const QSize& size) { return size == screens.first(); });
    // X covers of each screen's size, all centred on the focused screen, lie right on it
    // only when the screens are alike.
    if (screens.size() > 1 && (focusKnown || (speaksWayland && alike)))
        return CoverLayout::FloatingOnFocus;
    return WaylandDesktop::coverLayout(speaksWayland, screens, focusKnown);
}
