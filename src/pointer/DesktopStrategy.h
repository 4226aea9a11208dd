#pragma once

#include "pointer/CoverLayout.h"

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QSize>
#include <memory>
#include <optional>
#include <thread>

// What a desktop (its compositor and shell) asks of the program before a menu opens at a
// pointer that has not moved since the program started, where desktops differ. A compositor
// the program does not know gets WaylandDesktop, the path that needs nothing of it; each one
// that needs more is a strategy of its own, chosen in desktopStrategy.
class DesktopStrategy {
public:
    virtual ~DesktopStrategy() = default;

    // Whether the compositor draws the windows' decorations itself, which Qt asks it to where
    // it can. Asked before Qt is loaded.
    virtual bool decoratesWindows() const = 0;

    // Which of `screens` has the compositor's focus, where it says so at once; nothing where
    // it cannot tell or there is only one screen.
    virtual std::optional<qsizetype> focusedScreen(const QList<QRect>& screens) const = 0;

    // How the covers lie over screens of the sizes `screens`, for a program that speaks
    // Wayland itself or X through XWayland, where `focusKnown` says whether focusedScreen
    // answered.
    virtual CoverLayout coverLayout(bool speaksWayland, const QList<QSize>& screens,
                                    bool focusKnown) const = 0;

    // Started as the covers go up and joined before they go: whatever would keep the
    // desktop from showing them, undone. Takes at most `timeoutMs`.
    virtual std::jthread prepareForCovers(int timeoutMs) const = 0;
};

// The strategy for the desktops that XDG_CURRENT_DESKTOP names in `desktops`, on sway or not.
std::unique_ptr<DesktopStrategy> desktopStrategy(const QByteArray& desktops, bool sway);

// The strategy for the session the program runs in.
std::unique_ptr<DesktopStrategy> sessionDesktopStrategy();
