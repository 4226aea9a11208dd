#include "WineFixture.h"

#include <QtPrinters.h>

namespace {

using Editor = WineTest;

// A person's way through the editor: a parameter, an entry and its command line typed in;
// the new file is UTF-8 with CR LF, and the launcher started with that parameter runs what
// was typed.
TEST_F(Editor, WhatIsTypedIsStoredAsTypedAndIsWhatThePopupStarts) {
    sandbox().start({});
    const QString editor = session().waitForWindowNamed(wine::titled("Einträge hinzufügen"), 60000);
    ASSERT_FALSE(editor.isEmpty()) << "no editor";
    session().xdotool({"windowactivate", "--sync", editor});

    session().clickAt(editor, 115, 27); // AddParam
    ASSERT_TRUE(session().answerDialog("^Parameter$", "Werkzeuge"));
    session().clickAt(editor, 60, 46);  // the first (and only) parameter
    session().clickAt(editor, 283, 27); // AddItem
    ASSERT_TRUE(session().answerDialog(wine::titled("Menüeintrag"), "Bücher"));
    session().clickAt(editor, 230, 46); // the entry
    session().clickAt(editor, 470, 50); // the command line
    const QString commandLine = '"' + recorder() + "\" eins \"zwei drei\"";
    session().xdotool({"type", "--delay", "10", commandLine});

    // Every keystroke is in the file at once; the last one completes the command line.
    const QByteArray expected = "[Werkzeuge]\r\nBücher=" + stored(commandLine) + "\r\n";
    X11Session::waitFor([&] { return readFile(sandbox().entryFile()) == expected; });
    EXPECT_EQ(readFile(sandbox().entryFile()), expected);
    session().closeWindow(editor);
    ASSERT_EQ(sandbox().finish(), 0);

    const QString menu = startMenu({"Werkzeuge"});
    ASSERT_FALSE(menu.isEmpty()) << "no menu";
    session().xdotool({"key", "b"});
    QString record;
    EXPECT_EQ(finishLaunch(record), 0);
    EXPECT_EQ(record, started("eins \"zwei drei\""));
}

} // namespace
