#include "Sandbox.h"
#include "WaylandSession.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <utility>

namespace {

// The popup on a Wayland desktop, with Qt speaking Wayland itself and with Qt speaking X
// through XWayland, as it must where it cannot speak Wayland.
class WaylandPopup : public ::testing::TestWithParam<const char*> {
protected:
    explicit WaylandPopup(WaylandSession::Options options = {}) : session(options) {}
    void SetUp() override {
        ASSERT_TRUE(session.failure().isEmpty()) << session.failure().toStdString();
        session.setPlatform(GetParam());
        ASSERT_TRUE(sandbox.installRecorder());
        const QByteArray rec = sandbox.recorder().toUtf8();
        sandbox.writeEntryFile("[Werkzeuge]\r\nbeta=\"\"" + rec + "\" eins \"zwei drei\"\"\r\n" +
                               "Alpha=\"\"" + rec + "\" alpha\"\r\n");
    }
    void TearDown() override {
        // However the menu closed, nothing of the program stays on the screen.
        if (HasFatalFailure())
            return;
        QRect left;
        Desktop::waitFor([&] { return (left = session.drawnArea()).isEmpty(); }, 2000);
        EXPECT_EQ(left, QRect());
    }

    // Starts the launcher with the pointer at `at` (none when empty) and returns where its
    // menu is on the screen once it has been drawn.
    QRect startMenu(std::optional<QPoint> at) {
        if (at) {
            EXPECT_TRUE(session.movePointer(*at));
        }
        sandbox.start({"Werkzeuge"});
        // Drawn means two screenshots agree, so that a menu still being painted is not taken.
        QRect menu;
        QRect previous;
        const bool drawn = Desktop::waitFor([&] {
            previous = std::exchange(menu, session.drawnArea());
            return !menu.isEmpty() && menu == previous;
        });
        return drawn ? menu : QRect();
    }

    WaylandSession session;
    Sandbox sandbox{session};
};

TEST_P(WaylandPopup, OpensAtThePointerAndAnAcceleratorStartsItsEntry) {
    const QRect menu = startMenu(QPoint(300, 200));
    EXPECT_EQ(menu.topLeft(), QPoint(300, 200));
    EXPECT_GT(menu.width(), 60);
    EXPECT_GT(menu.height(), 40);
    ASSERT_TRUE(session.press({"b"}));
    EXPECT_EQ(sandbox.finish(5000), 0);
    EXPECT_EQ(sandbox.recorded(), sandbox.dir() + "/bin dir\n[eins]\n[zwei drei]\n");
}

TEST_P(WaylandPopup, AClickedItemStarts) {
    const QRect menu = startMenu(QPoint(640, 300));
    ASSERT_FALSE(menu.isEmpty());
    // The first item, Alpha, lies right below the menu's top edge. The click goes where the
    // menu is: where it opens is the other cases' concern.
    ASSERT_TRUE(session.movePointer(menu.topLeft() + QPoint(30, 10)));
    ASSERT_TRUE(session.click());
    EXPECT_EQ(sandbox.finish(5000), 0);
    EXPECT_EQ(sandbox.recorded(), sandbox.dir() + "/bin dir\n[alpha]\n");
}

TEST_P(WaylandPopup, NearTheCornerOpensBackwardsAndEscapeStartsNothing) {
    const QRect menu = startMenu(QPoint(1250, 1000));
    EXPECT_EQ(menu.bottomRight(), QPoint(1249, 999));
    ASSERT_TRUE(session.press({"Escape"}));
    EXPECT_EQ(sandbox.finish(5000), 0);
    EXPECT_FALSE(QFileInfo::exists(sandbox.recordFile()));
}

TEST_P(WaylandPopup, AClickBesideTheMenuClosesItAndStartsNothing) {
    ASSERT_FALSE(startMenu(QPoint(200, 200)).isEmpty());
    ASSERT_TRUE(session.movePointer(QPoint(900, 800)));
    ASSERT_TRUE(session.click());
    EXPECT_EQ(sandbox.finish(5000), 0);
    EXPECT_FALSE(QFileInfo::exists(sandbox.recordFile()));
}

class WithoutPointer : public WaylandPopup {
protected:
    WithoutPointer() : WaylandPopup({.pointer = false}) {}
};

// A compositor with no pointer at all tells a Wayland program nothing, and the menu opens in
// the middle of the screen. XWayland's X server keeps a pointer of its own in the middle of
// its screen, where it reports it, and the menu's corner is there.
TEST_P(WithoutPointer, TheMenuOpensInTheMiddleOfTheScreenAndTakesTheKeyboard) {
    const QRect menu = startMenu(std::nullopt);
    if (GetParam() == std::string("xwayland"))
        EXPECT_EQ(menu.topLeft(), QPoint(640, 512));
    else
        EXPECT_EQ(menu.center(), QPoint(639, 511));
    ASSERT_TRUE(session.press({"Down", "Return"}));
    EXPECT_EQ(sandbox.finish(5000), 0);
    EXPECT_EQ(sandbox.recorded(), sandbox.dir() + "/bin dir\n[alpha]\n");
}

class TwoScreens : public WaylandPopup {
protected:
    TwoScreens() : WaylandPopup({.screens = 2}) {}
};

// The menu opens at the pointer on whichever screen it is, and takes
// the keyboard there.
TEST_P(TwoScreens, TheMenuOpensAtThePointerOnEitherScreen) {
    for (const QPoint at : {QPoint(1600, 300), QPoint(300, 200)}) {
        EXPECT_EQ(startMenu(at).topLeft(), at);
        ASSERT_TRUE(session.press({"b"}));
        EXPECT_EQ(sandbox.finish(5000), 0);
        EXPECT_EQ(sandbox.recorded(), sandbox.dir() + "/bin dir\n[eins]\n[zwei drei]\n");
        QFile::remove(sandbox.recordFile());
    }
}

const auto platforms = ::testing::Values("wayland", "xwayland");
const auto platformName = [](const auto& info) {
    return std::string(info.param);
};
INSTANTIATE_TEST_SUITE_P(Platforms, WaylandPopup, platforms, platformName);
INSTANTIATE_TEST_SUITE_P(Platforms, WithoutPointer, platforms, platformName);
INSTANTIATE_TEST_SUITE_P(Platforms, TwoScreens, platforms, platformName);

} // namespace
