#include "Sandbox.h"
#include "WaylandSession.h"

#include <QImage>
#include <QThread>
#include <gtest/gtest.h>

namespace {

class WaylandEditor : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        ASSERT_TRUE(session.failure().isEmpty()) << session.failure().toStdString();
        session.setPlatform(GetParam());
        sandbox.writeEntryFile("[Werkzeuge]\r\nAlpha=/bin/true\r\n");
    }
    QRect waitForWindow(const QString& title) const {
        QRect window;
        Desktop::waitFor([&] { return !(window = session.windowNamed(title)).isEmpty(); });
        return window;
    }
    bool waitForNoWindow(const QString& title) const {
        return Desktop::waitFor([&] { return session.windowNamed(title).isEmpty(); });
    }

    WaylandSession session;
    Sandbox sandbox{session};
};

// The editor comes up, its window menu stand-in opens where its face is right-clicked and its
// "Info" brings the about dialog, which shows in the middle of the screen; closing the
// editor through the compositor ends the program.
TEST_P(WaylandEditor, OpensItsAboutDialogFromTheWindowMenuAndEndsWithItsWindow) {
    sandbox.start({});
    const QRect editor = waitForWindow("Einträge hinzufügen");
    ASSERT_FALSE(editor.isEmpty());
    EXPECT_TRUE(QRect(0, 0, 1280, 1024).contains(editor));

    const QPoint face = editor.bottomRight() - QPoint(60, 40);
    ASSERT_TRUE(session.movePointer(face));
    QThread::msleep(200);
    const QImage before = session.screenshot();
    ASSERT_TRUE(session.click(Qt::RightButton));
    QRect menu;
    Desktop::waitFor([&] { return !(menu = session.changedArea(before)).isEmpty(); });
    // XWayland rounds the pointer over a window of its own to the pixel, which may be one off.
    EXPECT_LE((menu.topLeft() - face).manhattanLength(), 2) << menu.x() << "," << menu.y();
    ASSERT_TRUE(session.press({"i"}));
    const QRect about = waitForWindow("Info");
    ASSERT_FALSE(about.isEmpty());
    EXPECT_LE((about.center() - QPoint(640, 512)).manhattanLength(), 40)
        << about.x() << "," << about.y();
    // The OK button has the keyboard.
    ASSERT_TRUE(session.press({"space"}));
    EXPECT_TRUE(waitForNoWindow("Info"));

    ASSERT_TRUE(session.command("[title=\"^Einträge hinzufügen$\"] kill"));
    EXPECT_EQ(sandbox.finish(10000), 0);
}

INSTANTIATE_TEST_SUITE_P(Platforms, WaylandEditor, ::testing::Values("wayland", "xwayland"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
