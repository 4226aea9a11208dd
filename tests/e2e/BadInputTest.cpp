#include "Sandbox.h"
#include "X11Session.h"

#include <QDir>
#include <QElapsedTimer>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

namespace {

const QString EditorTitle = QStringLiteral("Einträge hinzufügen");

// A section the launcher can show, put at the very end of big files so that everything
// before it has to be read first.
const QByteArray Tools = "[Werkzeuge]\r\nEditor=/bin/true\r\nRechner=/bin/true eins\r\n";

// Literals with NUL bytes in them, whole.
template <std::size_t N> QByteArray bytes(const char (&literal)[N]) {
    return QByteArray(literal, N - 1);
}

QByteArray fiftyMegabytes() {
    constexpr qsizetype Size = 50 * 1024 * 1024;
    QByteArray bytes;
    bytes.reserve(Size + 4096);
    for (int s = 0; bytes.size() < Size; ++s) {
        const QByteArray section = QByteArray::number(s);
        bytes += "[Archiv" + section + "]\r\n";
        for (int k = 0; k < 200; ++k) {
            bytes += "Eintrag" + QByteArray::number(k) + "=\"/opt/archiv/programm\" --nummer " +
                     section + "\r\n";
        }
    }
    return bytes + Tools;
}

// A key name, a value and a section name of one megabyte each, and a megabyte line that is
// none of them.
QByteArray megabyteLines() {
    const QByteArray megabyte(1024 * 1024, 'x');
    return "[Werkzeuge]\r\n" + megabyte + "=/bin/true\r\nLang=" + megabyte + "\r\n[" + megabyte +
           "]\r\nEditor=/bin/true\r\n" + megabyte + "\r\n";
}

QByteArray nulBytes() {
    return bytes("[Werk\0zeuge]\r\nEd\0itor=/bin/true\0 \0\r\n\0\0\0\r\n[Werkzeuge]\r\n"
                 "Nor\0mal=/bin/true\r\nEditor=/bin/\0true\r\n\0");
}

QByteArray invalidUtf8() {
    return "[Werkzeuge]\r\nEdit\xC3or=\xFF\xFE/bin/true\r\n\xC0\x80=\xED\xA0\x80\r\n"
           "[\xF8\x88\x80\x80\x80]\r\nRechner\x81\x8D\x8F\x90\x9D=/bin/true\r\n";
}

QByteArray utf16WithoutBom() {
    const QString text = QString::fromUtf8(Tools + "[Büro]\r\nTabelle=/bin/true\r\n");
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

QByteArray manySections() {
    QByteArray bytes;
    for (int s = 0; s < 10000; ++s)
        bytes += "[Abschnitt" + QByteArray::number(s) + "]\r\nEintrag=/bin/true\r\n";
    return bytes;
}

QByteArray manyKeys() {
    QByteArray bytes = "[Werkzeuge]\r\n";
    for (int k = 0; k < 5000; ++k)
        bytes +=
            "Eintrag " + QByteArray::number(k) + "=/bin/true " + QByteArray::number(k) + "\r\n";
    return bytes;
}

const QByteArray ControlName = bytes("Werk\x01\x1B[31m\tzeuge\x7F");

QByteArray controlCharacters() {
    return "[" + ControlName + "]\r\nEditor=/bin/true\r\n\x07\x08=/bin/true\r\n" + Tools;
}

QByteArray quotes() {
    return "[\"]\r\n\"\"=/bin/true\r\n\"=\"\r\n[\"\"\"\"]\r\n\"\"\"=\"\"\r\n";
}

enum class Shows { Editor, Popup };

struct BadInput {
    const char* name;
    std::function<QByteArray()> entries;
    QStringList arguments;
    Shows shows;
};

void PrintTo(const BadInput& input, std::ostream* out) {
    *out << input.name;
}

const BadInput Inputs[] = {
    {"FiftyMegabytesMenu", fiftyMegabytes, {"werkzeuge"}, Shows::Popup},
    {"FiftyMegabytesEditor", fiftyMegabytes, {}, Shows::Editor},
    {"MegabyteLinesMenu", megabyteLines, {"Werkzeuge"}, Shows::Popup},
    {"MegabyteLinesEditor", megabyteLines, {}, Shows::Editor},
    {"NulBytesMenu", nulBytes, {"Werkzeuge"}, Shows::Popup},
    {"NulBytesEditor", nulBytes, {}, Shows::Editor},
    {"InvalidUtf8Menu", invalidUtf8, {"Werkzeuge"}, Shows::Popup},
    {"InvalidUtf8Editor", invalidUtf8, {}, Shows::Editor},
    // Every other byte is NUL, so "Werkzeuge" is no section name of this file.
    {"Utf16WithoutBom", utf16WithoutBom, {"Werkzeuge"}, Shows::Editor},
    {"TenThousandSectionsMenu", manySections, {"Abschnitt9999"}, Shows::Popup},
    {"TenThousandSectionsEditor", manySections, {}, Shows::Editor},
    {"FiveThousandKeysMenu", manyKeys, {"Werkzeuge"}, Shows::Popup},
    {"ControlCharactersMenu", controlCharacters, {QString::fromLatin1(ControlName)}, Shows::Popup},
    {"ControlCharactersEditor",
     controlCharacters,
     {"\x01\x02\x1B[2J\x7F", "\t\r\n", "Werkzeuge"},
     Shows::Editor},
    {"OnlyQuotesMenu", quotes, {"\"", "\"\""}, Shows::Popup},
    {"OnlyQuotesEditor", quotes, {"\"\"\"", "\"\"", "\"\"\"\"\"\""}, Shows::Editor},
};

class BadInputTest : public ::testing::TestWithParam<BadInput> {
protected:
    // One X server for all cases: each case starts only the program.
    static void SetUpTestSuite() { session = std::make_unique<X11Session>(); }
    static void TearDownTestSuite() { session.reset(); }
    void SetUp() override {
        if (!session->ok())
            GTEST_SKIP() << "no X server";
    }

    // The windows the program has mapped, once there are any.
    QStringList waitForWindows(qint64 pid) {
        QStringList windows;
        X11Session::waitFor([&] { return !(windows = session->windowsOfPid(pid)).isEmpty(); },
                            60000);
        return windows;
    }

    QStringList files(const QString& dir) const {
        return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    static std::unique_ptr<X11Session> session;
};

std::unique_ptr<X11Session> BadInputTest::session;

TEST_P(BadInputTest, StartsShowsWhatItCanEndsCleanlyAndLeavesTheFileAlone) {
    const BadInput& input = GetParam();
    Sandbox sandbox(*session);
    const QByteArray entries = input.entries();
    sandbox.writeEntryFile(entries);
    const QStringList filesBefore = files(sandbox.dir());
    session->xdotool({"mousemove", "300", "200"});

    QElapsedTimer timer;
    timer.start();
    QProcess& process = sandbox.start(input.arguments);
    const QStringList windows = waitForWindows(process.processId());
    const qint64 shownAfter = timer.elapsed();
    ASSERT_EQ(windows.size(), 1) << "the program did not show one window";
    const QString title = session->xdotool({"getwindowname", windows.first()});
    if (input.shows == Shows::Editor) {
        EXPECT_EQ(title, EditorTitle);
        session->closeWindow(windows.first());
    } else {
        // A menu has no title; an error message or the editor would have one.
        EXPECT_NE(title, EditorTitle);
        EXPECT_FALSE(title.contains("fehler", Qt::CaseInsensitive)) << title.toStdString();
        // The menu closes on Escape and has no window to close otherwise.
        session->xdotool({"key", "Escape"});
    }
    EXPECT_EQ(sandbox.finish(30000), 0) << "crashed, hung or reported an error";
    std::cout << input.name << ": shown after " << shownAfter << " ms\n";

    EXPECT_TRUE(readFile(sandbox.entryFile()) == entries) << "the entry file was changed";
    // No temporary copy, lock or backup left beside it.
    EXPECT_EQ(files(sandbox.dir()), filesBefore);
}

INSTANTIATE_TEST_SUITE_P(Entries, BadInputTest, ::testing::ValuesIn(Inputs),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
