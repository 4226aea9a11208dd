#include "pointer/DesktopStrategy.h"

#include <QList>
#include <QSize>
#include <gtest/gtest.h>

namespace {

TEST(CoverLayout, FollowsThePlatformTheScreensAndTheDesktop) {
    const QList<QSize> one{{1280, 1024}};
    const QList<QSize> two{{1280, 1024}, {1280, 1024}};
    const QList<QSize> unlike{{1280, 1024}, {1920, 1080}};
    const struct {
        bool wayland;
        QList<QSize> screens;
        const char* desktops;
        bool sway;
        bool swayTold;
        CoverLayout layout;
    } cases[] = {
        // X windows go where they are put, on every desktop but sway.
        {false, one, "GNOME", false, false, CoverLayout::Floating},
        {false, two, "KDE", false, false, CoverLayout::Floating},
        {true, one, "", true, false, CoverLayout::Floating},
        {true, one, "KDE", false, false, CoverLayout::Floating},
        {true, two, "KDE", false, false, CoverLayout::FullScreen},
        {true, two, "", false, false, CoverLayout::FullScreen},
        // sway shows black around full-screen windows and centres every floating one on the
        // focused screen; one cover of one size fits every screen only when they are alike,
        // else it takes the size of the screen that sway names. Without that answer X
        // covers lie as before, right where the screens are alike.
        {true, two, "", true, false, CoverLayout::FloatingOnFocus},
        {true, two, "", true, true, CoverLayout::FloatingOnFocus},
        {true, unlike, "", true, true, CoverLayout::FloatingOnFocus},
        {true, unlike, "", true, false, CoverLayout::FullScreen},
        {false, unlike, "", true, true, CoverLayout::FloatingOnFocus},
        {false, two, "", true, false, CoverLayout::Floating},
        // GNOME Shell hides its top bar under a full-screen window and puts a new window on
        // the pointer's screen, however many there are.
        {true, one, "GNOME", false, false, CoverLayout::WorkArea},
        {true, two, "GNOME", false, false, CoverLayout::WorkArea},
        {true, unlike, "ubuntu:GNOME", false, false, CoverLayout::WorkArea},
        {true, two, "XGNOME", false, false, CoverLayout::FullScreen},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            desktopStrategy(c.desktops, c.sway)->coverLayout(c.wayland, c.screens, c.swayTold),
            c.layout)
            << c.desktops << (c.sway ? " sway" : "") << (c.swayTold ? " (told)" : "") << ", "
            << c.screens.size() << " screens" << (c.wayland ? ", Wayland" : ", X");
}

} // namespace
