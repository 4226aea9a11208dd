/*
 * Runs the built program on a private X server and checks what starting and uninstalling it leave
 * behind. A test starts the program in its sandbox, drives the windows through the session and
 * takes the exit code from finish(). The entry file and the registry file outlive a single run, so
 * one test can start the program twice and let the second run undo what the first wrote.
 */
#include "Sandbox.h"
#include "X11Session.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        if (!session.ok())
            GTEST_SKIP() << "no X server";
    }

    // Declared before sandbox, whose initializer takes a reference to it. Members are destroyed in
    // reverse order, so the sandbox and its process go while the X server still stands.
    X11Session session;
    Sandbox sandbox{session};
};

TEST_F(Startup, EditorStartRegistersTheUninstallEntryAndShowsTheFixedWindow) {
    sandbox.start({});
    QStringList windows;
    // The lambda stores the ids as it tests them, so windows holds the match once the wait
    // succeeds.
    ASSERT_TRUE(X11Session::waitFor(
        [&] { return !(windows = session.windowsNamed("^Einträge hinzufügen$")).isEmpty(); }));
    const QString geometry = session.xdotool({"getwindowgeometry", windows.first()});
    EXPECT_TRUE(geometry.contains("633x289")) << geometry.toStdString();

    const QString registry = QString::fromUtf8(readFile(sandbox.registryFile()));
    EXPECT_TRUE(registry.contains(
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tarnel]"));
    EXPECT_TRUE(registry.contains("\"DisplayName\"=\"Tarnello\""));
    EXPECT_TRUE(registry.contains("\"UninstallString\"=\"\\\"" + sandbox.executable() +
                                  "\\\" /uninstall\""))
        << registry.toStdString();

    session.closeWindow(windows.first());
    EXPECT_EQ(sandbox.finish(), 0);
}

TEST_F(Startup, UnwritableRegistryEndsInTheApplicationErrorWithExitCodeOne) {
    // A regular file where the registry's directory belongs stops root too.
    QFile blocker(sandbox.dataHome() + "/tarnello");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    sandbox.start({});
    ASSERT_TRUE(session.answer("^Anwendungsfehler$", "Return"));
    EXPECT_EQ(sandbox.finish(), 1);
    EXPECT_TRUE(session.windowsNamed("Einträge hinzufügen").isEmpty());
}

TEST_F(Startup, UninstallAnsweredYesDeletesTheEntryFileAndTheRegistration) {
    sandbox.writeEntryFile("[Werkzeuge]\r\nEditor=\"/bin/true\"\r\n");
    // "Nichts" names no section of the entry file. This run leaves the registration that the
    // second run has to delete.
    sandbox.start({"Nichts"});
    QStringList windows;
    ASSERT_TRUE(X11Session::waitFor(
        [&] { return !(windows = session.windowsNamed("^Einträge hinzufügen$")).isEmpty(); }));
    session.closeWindow(windows.first());
    ASSERT_EQ(sandbox.finish(), 0);
    // The closing bracket ties the match to the key's header; the display name Tarnello would not
    // match.
    ASSERT_TRUE(readFile(sandbox.registryFile()).contains("Tarnel]"));

    sandbox.start({"/uninstall"});
    ASSERT_TRUE(session.answer("^Warnung$", "Return"));
    ASSERT_TRUE(session.answer("^Deinstallation abgeschlossen$", "Return"));
    EXPECT_EQ(sandbox.finish(), 0);
    EXPECT_FALSE(QFileInfo::exists(sandbox.entryFile()));
    EXPECT_FALSE(readFile(sandbox.registryFile()).contains("Tarnel]"));
}

TEST_F(Startup, UninstallAnsweredNoChangesNothing) {
    const QByteArray entries = "[Werkzeuge]\r\nEditor=\"/bin/true\"\r\n";
    sandbox.writeEntryFile(entries);
    sandbox.start({"/uninstall"});
    ASSERT_TRUE(session.answer("^Warnung$", "Escape"));
    EXPECT_EQ(sandbox.finish(), 0);
    EXPECT_EQ(readFile(sandbox.entryFile()), entries);
    EXPECT_TRUE(session.windowsNamed("Deinstallation abgeschlossen").isEmpty());
    // Uninstall mode never writes the registration.
    EXPECT_FALSE(QFileInfo::exists(sandbox.registryFile()));
}

} // namespace
