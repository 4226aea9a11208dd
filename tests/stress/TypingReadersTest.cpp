#include "StoreTestSupport.h"
#include "StressSupport.h"
#include "store/IniFile.h"

#include <iostream>
#include <memory>
#include <set>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int Readers = 3;

// Typed one character at a time into the command line of an entry while launchers open
// the menu of the same section. It has blanks that end a prefix (such a value is stored in
// quotation marks) and characters of more than one byte.
const QString Typed = QStringLiteral(
    "/usr/bin/texteditor --neues-fenster --zeile 42 /home/anna/Dokumente/Notizen über "
    "das Projekt (Entwurf 3) – endgültig.txt");

// What the reader checks for: a comment at the top, a key beside the typed one and a last
// line that a torn file would lose. A long section in between makes every write take a
// while.
QByteArray initialFile() {
    QByteArray bytes = "; Einträge für den Starter\r\n[Werkzeuge]\r\nRechner=galculator\r\n"
                       "[Archiv]\r\n";
    for (int i = 0; i < 800; ++i) {
        const QByteArray n = QByteArray::number(i);
        bytes += "Eintrag" + n + "=\"/opt/archiv/programm" + n + "\" --option\r\n";
    }
    return bytes + "[Ende]\r\nSchluss=Ende\r\n";
}

TEST(TypingWhileLaunching, NoReaderSeesAPartialFileOrAValueThatWasNotWritten) {
    TempEntryFile file({}, fastDirectory());
    writeBytes(file.path(), initialFile());
    const QStringList arguments{file.path(), QStringLiteral("werkzeuge"), QStringLiteral("Editor"),
                                Typed};

    std::vector<std::unique_ptr<QProcess>> readers;
    std::vector<QStringList> seen(Readers);
    for (int r = 0; r < Readers; ++r) {
        readers.push_back(std::make_unique<QProcess>());
        startStoreWriter(*readers.back(), QStringList{QStringLiteral("--read")} + arguments);
        // Its first read, before any keystroke, finds no value yet.
        ASSERT_TRUE(waitForLines(*readers.back(), seen[r], 1));
        ASSERT_EQ(seen[r].first(), u"0"_s);
    }

    QProcess editor;
    startStoreWriter(editor, QStringList{QStringLiteral("--type")} + arguments);
    QStringList typed;
    waitForExit(editor, typed);
    EXPECT_EQ(typed.size(), Typed.size());

    // Each reader checks every read itself and ends once it has seen the whole text.
    std::set<int> intermediate;
    for (int r = 0; r < Readers; ++r) {
        waitForExit(*readers[r], seen[r]);
        EXPECT_EQ(seen[r].last().toInt(), Typed.size());
        for (const QString& line : seen[r]) {
            const int length = line.toInt();
            if (length > 0 && length < Typed.size())
                intermediate.insert(length);
        }
    }
    // Otherwise the readers never read while the editor was writing, and proved nothing.
    EXPECT_FALSE(intermediate.empty());
    std::cout << intermediate.size() << " of " << Typed.size() - 1
              << " intermediate values seen by the readers\n";

    EXPECT_EQ(IniFile(file.path()).ReadString(u"Werkzeuge"_s, u"Editor"_s, {}), Typed);
}

} // namespace
