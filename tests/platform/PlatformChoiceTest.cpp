#include "platform/PlatformChoice.h"

#include "ScopedEnv.h"

#include <gtest/gtest.h>

namespace {

TEST(PlatformForPointer, TakesWaylandOverXOnlyOnAKdeGnomeOrSwayWaylandSession) {
    const struct {
        const char* requested;
        const char* desktops;
        bool sway;
        bool wayland;
        const char* chosen;
    } cases[] = {
        {"xcb", "KDE", false, true, "wayland;xcb"},
        {"xcb", "X-Custom:KDE", false, true, "wayland;xcb"},
        {"xcb", "GNOME", false, true, "wayland;xcb"},
        {"xcb", "ubuntu:GNOME", false, true, "wayland;xcb"},
        {"xcb", "", true, true, "wayland;xcb"},
        // A plain X session keeps X, and so do other desktops, whose XWayland is not known.
        {"xcb", "KDE", false, false, ""},
        {"xcb", "GNOME", false, false, ""},
        {"xcb", "", true, false, ""},
        {"xcb", "KDEX", false, true, ""},
        // Qt chooses Wayland there by itself, and a choice of another platform stands.
        {"", "KDE", false, true, ""},
        {"wayland", "", true, true, ""},
        {"offscreen", "KDE", false, true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platformForPointer(c.requested, c.desktops, c.sway, c.wayland),
                  QByteArray(c.chosen))
            << c.requested << " on " << c.desktops << (c.sway ? " sway" : "")
            << (c.wayland ? " (Wayland)" : " (X11)");
}

// The programs started from the menu get the platform the user asked for, not ours.
TEST(PlatformChoice, GivesTheEnvironmentBack) {
    const ScopedEnv requested("QT_QPA_PLATFORM", "xcb");
    const ScopedEnv desktops("XDG_CURRENT_DESKTOP", "KDE");
    const ScopedEnv wayland("WAYLAND_DISPLAY", "wayland-0");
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
}

} // namespace
