#include "pointer/PlatformChoice.h"

#include "ScopedEnv.h"

#include <QCoreApplication>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <optional>

namespace {

TEST(PlatformForPointer, TakesWaylandOverXOnAnyWaylandSession) {
    const struct {
        const char* requested;
        bool wayland;
        const char* chosen;
    } cases[] = {
        {"xcb", true, "wayland;xcb"},
        // A plain X session keeps X.
        {"xcb", false, ""},
        // Qt chooses Wayland there by itself, and a choice of another platform stands.
        {"", true, ""},
        {"wayland", true, ""},
        {"offscreen", true, ""},
        {"xcb;wayland", true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platformForPointer(c.requested, c.wayland), QByteArray(c.chosen))
            << c.requested << (c.wayland ? " (Wayland)" : " (X11)");
}

TEST(CompositorDecorates, OnSwayAndKdeWaylandSessionsOnly) {
    const struct {
        const char* desktops;
        bool sway;
        bool wayland;
        bool decorates;
    } cases[] = {
        {"", true, true, true},
        {"KDE", false, true, true},
        {"X-Custom:KDE", false, true, true},
        {"GNOME", false, true, false},
        {"", false, true, false},
        {"KDE", false, false, false},
        {"", true, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compositorDecorates(c.desktops, c.sway, c.wayland), c.decorates)
            << c.desktops << (c.sway ? " sway" : "") << (c.wayland ? " (Wayland)" : " (X11)");
}

// The programs started from the menu get the platform the user asked for, not ours.
TEST(PlatformChoice, GivesTheEnvironmentBack) {
    const ScopedEnv requested("QT_QPA_PLATFORM", "xcb");
    const ScopedEnv desktops("XDG_CURRENT_DESKTOP", "KDE");
    const ScopedEnv wayland("WAYLAND_DISPLAY", "wayland-0");
    const ScopedEnv decorations("QT_WAYLAND_DISABLE_WINDOWDECORATION", std::nullopt);
    {
        PlatformChoice choice;
        EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), "wayland;xcb");
        choice.restore();
        EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), "xcb");
        qputenv("QT_QPA_PLATFORM", "set later");
    }
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), "set later");
    { PlatformChoice choice; }
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), "set later");
    EXPECT_FALSE(qEnvironmentVariableIsSet("QT_WAYLAND_DISABLE_WINDOWDECORATION"));
}

// Qt reads whether to draw decorations as it shows its first window; the programs started
// later get what the user set, and a choice the user made stands.
TEST(PlatformChoice, GivesTheDecorationsBackOnceAWindowShows) {
    const ScopedEnv desktops("XDG_CURRENT_DESKTOP", "KDE");
    const ScopedEnv wayland("WAYLAND_DISPLAY", "wayland-0");
    for (const std::optional<QByteArray>& set : {std::optional<QByteArray>(), {"0"}}) {
        const ScopedEnv decorations("QT_WAYLAND_DISABLE_WINDOWDECORATION", set);
        const QByteArray during = set ? *set : "1";
        PlatformChoice choice;
        EXPECT_EQ(qgetenv("QT_WAYLAND_DISABLE_WINDOWDECORATION"), during);
        choice.restore();
        QCoreApplication::processEvents();
        EXPECT_EQ(qgetenv("QT_WAYLAND_DISABLE_WINDOWDECORATION"), during);
        QWindow window;
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(qEnvironmentVariableIsSet("QT_WAYLAND_DISABLE_WINDOWDECORATION"), bool(set));
        EXPECT_EQ(qgetenv("QT_WAYLAND_DISABLE_WINDOWDECORATION"), set.value_or(""));
    }
}

} // namespace
