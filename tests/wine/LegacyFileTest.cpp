/*
 * Checks a Windows-1252 entry file twice: one test starts an entry from it, the other edits one.
 * The same template builds the starting file and the file expected after the edit, so the two
 * differ only in the arguments of Bücher.
 */
#include "WineFixture.h"

#include <QtPrinters.h>

namespace {

// An entry file as the old Windows program left it: Windows-1252 and CR LF.
class LegacyFile : public WineTest {
protected:
    QByteArray startingEntries() const override { return entries("Übersicht"); }
    // Both values go into one arg() call, so a percent sign in the recorder's path is not taken
    // for a placeholder.
    QByteArray entries(const QString& booksArguments) const {
        // Latin-1 and Windows-1252 agree on every character here.
        return QString("[Werkzeuge]\r\n"
                       "Bücher=\"\"%1\" %2\"\r\n"
                       "Zeitung=\"\"%1\" heute\"\r\n"
                       "[Zubehör]\r\n"
                       "Drucker=\"\"%1\" drucken\"\r\n")
            .arg(recorder(), booksArguments)
            .toLatin1();
    }
};

TEST_F(LegacyFile, ItsEntriesStartWithTheirOwnLetters) {
    ASSERT_FALSE(startMenu({"Werkzeuge"}).isEmpty()) << "no menu";
    session().xdotool({"key", "b"});
    QString record;
    EXPECT_EQ(finishLaunch(record), 0);
    // Ü is the single byte DC in the file, which is not valid UTF-8 before a "b", so reading the
    // file as UTF-8 would spoil this argument.
    EXPECT_EQ(record, started("Übersicht"));
}

TEST_F(LegacyFile, AnEditKeepsItsEncodingAndEverythingElse) {
    sandbox().start({});
    const QString editor = session().waitForWindowNamed(wine::titled("Einträge hinzufügen"), 60000);
    ASSERT_FALSE(editor.isEmpty()) << "no editor";
    session().xdotool({"windowactivate", "--sync", editor});
    session().clickAt(editor, 60, 46);  // Werkzeuge, before Zubehör
    session().clickAt(editor, 230, 46); // Bücher, before Zeitung
    session().clickAt(editor, 470, 50); // the command line
    // The click may leave the cursor inside the text; End makes the typing append.
    session().xdotool({"key", "End"});
    session().xdotool({"type", "--delay", "20", " für alle"});

    // Comparing whole files also covers the line ends, Zeitung and Zubehör.
    const QByteArray expected = entries("Übersicht für alle");
    X11Session::waitFor([&] { return readFile(sandbox().entryFile()) == expected; });
    EXPECT_EQ(readFile(sandbox().entryFile()), expected);
    session().closeWindow(editor);
    EXPECT_EQ(sandbox().finish(), 0);
}

} // namespace
