#include "PopupEntries.h"
#include "Sandbox.h"
#include "X11Session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <gtest/gtest.h>

namespace {

// A started entry: a script that records its working directory and arguments.
class Popup : public ::testing::Test {
protected:
    void SetUp() override {
        if (!session.ok())
            GTEST_SKIP() << "no X server";
        ASSERT_TRUE(sandbox.installRecorder());
    }
    QString recorder() const { return sandbox.recorder(); }
    QString record() const { return sandbox.recordFile(); }
    QByteArray entries() const { return popupEntries(recorder()); }
    // Starts the launcher with the pointer at `at` and returns the menu's window id.
    QString startMenu(QPoint at = {300, 200}) {
        // No --sync: it would wait forever when the pointer is already there.
        session.xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
        sandbox.writeEntryFile(entries());
        QProcess& process = sandbox.start({"werkzeuge"});
        QStringList windows;
        X11Session::waitFor(
            [&] { return !(windows = session.windowsOfPid(process.processId())).isEmpty(); });
        return windows.value(0);
    }
    QString recorded() { return sandbox.recorded(); }

    X11Session session;
    Sandbox sandbox{session};
};

TEST_F(Popup, OpensAtThePointerAndStartsAClickedEntryWithItsArguments) {
    const QString menu = startMenu();
    ASSERT_FALSE(menu.isEmpty());
    const QString geometry = session.xdotool({"getwindowgeometry", menu});
    EXPECT_TRUE(geometry.contains("Position: 300,200")) << geometry.toStdString();
    EXPECT_TRUE(session.windowsNamed("Einträge hinzufügen").isEmpty());

    // The first item, Alpha, lies right below the menu's top edge; beta follows.
    ASSERT_TRUE(session.clickMenuItem(menu, {30, 10}, 36));
    EXPECT_EQ(sandbox.finish(5000), 0);
    EXPECT_EQ(recorded(), sandbox.dir() + "/bin dir\n[alpha]\n");
}

TEST_F(Popup, AnAcceleratorKeyStartsItsEntry) {
    ASSERT_FALSE(startMenu().isEmpty());
    session.xdotool({"key", "b"});
    EXPECT_EQ(sandbox.finish(5000), 0);
    // Nothing in the command line reaches a shell: "$HOME;x" arrives as written.
    EXPECT_EQ(recorded(), sandbox.dir() + "/bin dir\n[eins]\n[zwei drei]\n[$HOME;x]\n");
}

TEST_F(Popup, EscapeAndCancelStartNothingAndEndTheLauncher) {
    for (const QString key : {"Escape", "r"}) { // "r": Abb&rechen, A and B being taken
        ASSERT_FALSE(startMenu().isEmpty());
        session.xdotool({"key", key});
        EXPECT_EQ(sandbox.finish(5000), 0) << key.toStdString();
        EXPECT_FALSE(QFileInfo::exists(record()));
    }
}

} // namespace
