#include "Sandbox.h"
#include "X11Session.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// A person's way through the editor: a parameter, an entry and its command line typed in,
// then the launcher started with that parameter runs what was typed.
class Editor : public ::testing::Test {
protected:
    void SetUp() override {
        if (!session.ok())
            GTEST_SKIP() << "no X server";
    }
    X11Session session;
    Sandbox sandbox{session};
};

TEST_F(Editor, WhatIsTypedInTheEditorIsWhatThePopupStarts) {
    const QString record = sandbox.dir() + "/record.txt";
    const QString script = sandbox.dir() + "/rec.sh";
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nprintf '%s|' \"$@\" > \"" + record.toUtf8() + "\"\n");
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);

    sandbox.start({});
    const QString editor = session.waitForWindowNamed("^Einträge hinzufügen$");
    ASSERT_FALSE(editor.isEmpty());
    session.xdotool({"windowactivate", "--sync", editor});

    session.clickAt(editor, 115, 27); // AddParam
    ASSERT_TRUE(session.answerDialog("^Parameter$", "Werkzeuge"));
    session.clickAt(editor, 60, 46);  // the first (and only) parameter
    session.clickAt(editor, 283, 27); // AddItem
    ASSERT_TRUE(session.answerDialog("^Menüeintrag$", "Aufnahme"));
    session.clickAt(editor, 230, 46); // the entry
    session.clickAt(editor, 470, 50); // the command line
    session.xdotool({"type", "--delay", "10", script + " eins \"zwei drei\""});

    // Every keystroke is in the file at once; the last one completes the command line.
    const QByteArray expected = "Aufnahme=\"" + script.toUtf8() + " eins \"zwei drei\"\"";
    EXPECT_TRUE(X11Session::waitFor([&] {
        return readFile(sandbox.entryFile()).contains(expected);
    })) << readFile(sandbox.entryFile()).toStdString();
    session.closeWindow(editor);
    ASSERT_EQ(sandbox.finish(), 0);

    QProcess& popup = sandbox.start({"Werkzeuge"});
    ASSERT_TRUE(
        X11Session::waitFor([&] { return !session.windowsOfPid(popup.processId()).isEmpty(); }));
    session.xdotool({"key", "a"});
    EXPECT_EQ(sandbox.finish(), 0);
    ASSERT_TRUE(X11Session::waitFor([&] { return QFileInfo::exists(record); }, 5000));
    EXPECT_EQ(readFile(record), "eins|zwei drei|");
}

} // namespace
