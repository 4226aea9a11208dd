/*
 * Drives IniFile against real files and mostly compares the bytes on disk, so spelling, line ends
 * and encoding count as much as the values read back. Tests that touch a file work in a temporary
 * directory, empty or holding a copy of a fixture, which leaves the fixtures themselves unchanged.
 * Names are often looked up in a different case from the one stored. Tests of refused writes take
 * the bytes beforehand and expect them unchanged afterwards.
 */
#include "store/IniFile.h"

#include "StoreTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The complete message a refused write must carry. The path appears with native separators, so the
// comparison also holds where those are backslashes.
QString writeErrorFor(const QString& path) {
    return u"In "_s + QDir::toNativeSeparators(path) + u" kann nicht geschrieben werden"_s;
}

TEST(IniFile, MissingFileReadsEmptyAndTheFirstWriteCreatesIt) {
    TempEntryFile file;
    IniFile ini(file.path());
    EXPECT_EQ(ini.ReadSections(), QStringList());
    EXPECT_EQ(ini.ReadSection(u"Werkzeuge"_s), QStringList());
    EXPECT_FALSE(ini.SectionExists(u"Werkzeuge"_s));
    EXPECT_EQ(ini.ReadString(u"Werkzeuge"_s, u"Editor"_s, u"Vorgabe"_s), u"Vorgabe"_s);

    // The caller supplies the quotes and they are stored as given. The write has to create the
    // section header before the key, both ended by CR LF.
    ini.WriteString(u"Werkzeuge"_s, u"Editor"_s, u"\"edit.exe\""_s);
    EXPECT_EQ(file.bytes(), QByteArray("[Werkzeuge]\r\nEditor=\"edit.exe\"\r\n"));
}

TEST(IniFile, FindsNamesWithoutRegardToCaseAndListsThemAsWritten) {
    TempEntryFile file(u"entries.ini"_s);
    const IniFile ini(file.path());
    EXPECT_EQ(ini.ReadSections(), QStringList({u"Werkzeuge"_s, u"Leer"_s, u"Spiele"_s}));
    // Keys come back in file order and in their stored spelling, whatever case the section was
    // asked for in.
    EXPECT_EQ(ini.ReadSection(u"WERKZEUGE"_s), QStringList({u"Editor"_s, u"Rechner"_s, u"Ärger"_s,
                                                            u"Halb"_s, u"Leer"_s, u"Ohne"_s}));
    EXPECT_EQ(ini.ReadSection(u"leer"_s), QStringList());
    // A section exists here only if it holds a key: "Leer" is listed by ReadSections above, yet
    // SectionExists denies it.
    const std::pair<QString, bool> exists[] = {
        {u"werkzeuge"_s, true}, {u"SPIELE"_s, true}, {u"Leer"_s, false}, {u"Fehlt"_s, false}};
    for (const auto& [section, expected] : exists)
        EXPECT_EQ(ini.SectionExists(section), expected) << section.toStdString();
}

TEST(IniFile, ReadStringRemovesOneEnclosingPairOfQuotes) {
    TempEntryFile file(u"entries.ini"_s);
    const IniFile ini(file.path());
    // An enclosing pair needs both ends, so "Halb" keeps its single opening quote, and the quotes
    // around the path in "Editor" belong to the value. The default stands in for a missing key or
    // section only: "Leer" is present with nothing in it and gives an empty string, not "Vorgabe".
    const struct {
        QString section, key, value;
    } cases[] = {
        {u"Werkzeuge"_s, u"Editor"_s, u"\"C:\\Programme\\Editor\\edit.exe\" /n"_s},
        {u"Werkzeuge"_s, u"RECHNER"_s, u"calc.exe"_s},
        {u"werkzeuge"_s, u"ärger"_s, u"C:\\Ärger\\ärger.exe"_s},
        {u"Werkzeuge"_s, u"Halb"_s, u"\"nur vorn"_s},
        {u"Werkzeuge"_s, u"Leer"_s, u""_s},
        {u"Werkzeuge"_s, u"Ohne"_s, u"notepad.exe"_s},
        {u"Werkzeuge"_s, u"Schach"_s, u"Vorgabe"_s},
        {u"Fehlt"_s, u"Editor"_s, u"Vorgabe"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key, u"Vorgabe"_s), c.value) << c.key.toStdString();
}

TEST(IniFile, CommandLinesStoredInQuotesReadBackUnchanged) {
    TempEntryFile file(u"entries.ini"_s);
    IniFile ini(file.path());
    // Each of these gains one pair of quotes on writing and must lose exactly that pair on
    // reading. The text "quoted", with its own quotes, is stored with two on each side and comes
    // back with one; a lone quote is stored as three and comes back as one. The added pair also
    // protects blanks and tabs at the ends, which would otherwise be trimmed.
    const QString commandLines[] = {
        u"\"C:\\Programme\\x y\\a.exe\" -p \"Datei 1\""_s,
        u"\"quoted\""_s,
        u"'single'"_s,
        u"  blanks at both ends  "_s,
        u"\t"_s,
        u""_s,
        u"\""_s,
        u"a=b;c[d]"_s,
        QString(5000, u'x'),
    };
    for (const QString& commandLine : commandLines) {
        // The same key is overwritten in each round, so a value must also fully replace a longer
        // or shorter one before it.
        ini.WriteString(u"Spiele"_s, u"Schach"_s, u'"' + commandLine + u'"');
        EXPECT_EQ(ini.ReadString(u"spiele"_s, u"SCHACH"_s, {}), commandLine);
    }
}

TEST(IniFile, RewriteChangesOnlyTheLinesItMust) {
    using Edit = std::function<void(IniFile&)>;
    // The cases pin down the rules for untidy input. Replacing a repeated key changes its first
    // line and keeps the file's spelling "Editor", though the caller wrote "EDITOR". Deleting
    // removes every line of that key, and a lone CR ends a line, so the line with the tab after
    // "editor=zweiter" stays. Erasing takes a section's comments and stray lines along with its
    // headers. A last line without a line end gets one before anything is added below it.
    const struct {
        const char* name;
        Edit edit;
        // Pairs of bytes in the original and what replaces them. An empty list means the file must
        // stay identical.
        std::vector<std::pair<QByteArray, QByteArray>> changes;
    } cases[] = {
        {"replace first of a repeated key",
         [](IniFile& ini) { ini.WriteString(u"werkzeuge"_s, u"EDITOR"_s, u"neu"_s); },
         {{"Editor = \"edit.exe\"  \r\n", "Editor=neu\r\n"}}},
        {"add key below the section's last key",
         [](IniFile& ini) { ini.WriteString(u"Werkzeuge"_s, u"Neu"_s, u"x"_s); },
         {{"Uhr=clock.exe\r\n", "Uhr=clock.exe\r\nNeu=x\r\n"}}},
        {"add key below a last line without line end",
         [](IniFile& ini) { ini.WriteString(u"ende"_s, u"Zweite"_s, u"y"_s); },
         {{"Letzte=last", "Letzte=last\r\nZweite=y\r\n"}}},
        {"add section at the end",
         [](IniFile& ini) { ini.WriteString(u"Neu"_s, u"k"_s, u"v"_s); },
         {{"Letzte=last", "Letzte=last\r\n[Neu]\r\nk=v\r\n"}}},
        {"value with blanks at its ends",
         [](IniFile& ini) { ini.WriteString(u"Spiele"_s, u"Schach"_s, u"  x "_s); },
         {{"Schach=chess.exe\r\n", "Schach=\"  x \"\r\n"}}},
        {"erase both headers of a section",
         [](IniFile& ini) { ini.EraseSection(u"WERKZEUGE"_s); },
         {{"  [ Werkzeuge ]  ; Notiz\nEditor = \"edit.exe\"  \r\n; Rechner=calc.exe\r\n"
           "keine Zuweisung\r\neditor=zweiter\r\t\r\n",
           ""},
          {"[WERKZEUGE]\r\nUhr=clock.exe\r\n=leerer Name\r\n", ""}}},
        {"delete every line of a repeated key",
         [](IniFile& ini) { ini.DeleteKey(u"Werkzeuge"_s, u"editor"_s); },
         {{"Editor = \"edit.exe\"  \r\n", ""}, {"editor=zweiter\r", ""}}},
        {"delete the last line",
         [](IniFile& ini) { ini.DeleteKey(u"Ende"_s, u"Letzte"_s); },
         {{"Letzte=last", ""}}},
        {"erase a missing section", [](IniFile& ini) { ini.EraseSection(u"Fehlt"_s); }, {}},
        {"delete a commented-out key",
         [](IniFile& ini) { ini.DeleteKey(u"Werkzeuge"_s, u"Rechner"_s); },
         {}},
        {"delete a key outside any section",
         [](IniFile& ini) { ini.DeleteKey(u""_s, u"verwaist"_s); },
         {}},
    };
    const QByteArray original = readBytes(storeFixture(u"odd.ini"_s));
    for (const auto& c : cases) {
        // A fresh copy for each case keeps one edit from affecting the next.
        TempEntryFile file(u"odd.ini"_s);
        IniFile ini(file.path());
        c.edit(ini);
        QByteArray expected = original;
        for (const auto& [from, to] : c.changes) {
            // QByteArray::replace changes every occurrence, so the text sought must occur exactly
            // once or the expected bytes would differ in places the case does not mean. Counting
            // in the original also notices a fixture that no longer contains the text.
            ASSERT_EQ(original.count(from), 1) << c.name;
            expected.replace(from, to);
        }
        EXPECT_EQ(file.bytes(), expected) << c.name;
    }
}

TEST(IniFile, DeletingTheLastKeyKeepsTheSection) {
    TempEntryFile file(u"entries.ini"_s);
    IniFile ini(file.path());
    ini.DeleteKey(u"spiele"_s, u"schach"_s);
    // Only the key's line goes. The header stays behind, so the section is still listed although
    // it no longer counts as existing.
    EXPECT_FALSE(ini.SectionExists(u"Spiele"_s));
    EXPECT_EQ(ini.ReadSections(), QStringList({u"Werkzeuge"_s, u"Leer"_s, u"Spiele"_s}));
    EXPECT_TRUE(file.bytes().endsWith("[Spiele]\r\n"));
}

TEST(IniFile, ChangesNothingWhereThereIsNothingToRemove) {
    TempEntryFile file;
    IniFile ini(file.path());
    ini.EraseSection(u"Werkzeuge"_s);
    ini.DeleteKey(u"Werkzeuge"_s, u"Editor"_s);
    EXPECT_FALSE(QFileInfo::exists(file.path()));
    // Looking at the whole directory also reveals a visible helper file left beside the path, such
    // as a lock or temporary file.
    EXPECT_EQ(QDir(file.dirPath()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList());
}

TEST(IniFile, RefusesNamesAndValuesTheLineFormatCannotHold) {
    // Each case would read back as something else or could not be written. "a=b" would split at
    // its first equals sign into key "a" and value "b=v", "[a" would look like a header and ";a"
    // like a comment. Blanks at the ends of a name are lost on reading, and a line break would
    // start a new line. The last value is a lone surrogate, which has no form in UTF-8 or
    // Windows-1252.
    const struct {
        QString section, key, value;
    } cases[] = {
        {u"Werkzeuge"_s, u"a=b"_s, u"v"_s},    {u"Werkzeuge"_s, u"[a"_s, u"v"_s},
        {u"Werkzeuge"_s, u";a"_s, u"v"_s},     {u"Werkzeuge"_s, u" a"_s, u"v"_s},
        {u"Werkzeuge"_s, u""_s, u"v"_s},       {u"Werk\nzeuge"_s, u"a"_s, u"v"_s},
        {u"Werkzeuge "_s, u"a"_s, u"v"_s},     {u""_s, u"a"_s, u"v"_s},
        {u"Werkzeuge"_s, u"a"_s, u"v\r\nw"_s}, {u"Werkzeuge"_s, u"a"_s, QString(QChar(0xD800))},
    };
    TempEntryFile file(u"entries.ini"_s);
    IniFile ini(file.path());
    const QByteArray before = file.bytes();
    for (const auto& c : cases) {
        // Caught by hand because EXPECT_THROW checks the type alone, and the message matters here
        // too.
        try {
            ini.WriteString(c.section, c.key, c.value);
            ADD_FAILURE() << "stored " << c.section.toStdString() << '/' << c.key.toStdString();
        } catch (const EIniFileException& error) {
            EXPECT_EQ(error.message(), writeErrorFor(file.path()));
        }
    }
    EXPECT_EQ(file.bytes(), before);
}

TEST(IniFile, ListsAndValuesAreNotTruncated) {
    QByteArray content = "[Viele]\r\n";
    for (int i = 0; i < 2000; ++i)
        content += QByteArray("Eintrag mit langem Namen ") + QByteArray::number(i) + "=x\r\n";
    for (int i = 0; i < 2000; ++i)
        content += QByteArray("[Abschnitt mit langem Namen ") + QByteArray::number(i) + "]\r\n";
    // At 100000 characters the value is longer than a 16-bit length can express.
    content += "[Lang]\r\nWert=" + QByteArray(100000, 'y') + "\r\n";
    TempEntryFile file;
    writeBytes(file.path(), content);
    const IniFile ini(file.path());
    const QStringList keys = ini.ReadSection(u"Viele"_s);
    ASSERT_EQ(keys.size(), 2000);
    EXPECT_EQ(keys.back(), u"Eintrag mit langem Namen 1999"_s);
    const QStringList sections = ini.ReadSections();
    // "Viele" comes first, then the 2000 numbered sections, then "Lang": 2002 in all. Index 2000
    // is therefore the last numbered one, 1999. The size is asserted first because the index below
    // relies on it.
    ASSERT_EQ(sections.size(), 2002);
    EXPECT_EQ(sections[2000], u"Abschnitt mit langem Namen 1999"_s);
    EXPECT_EQ(ini.ReadString(u"Lang"_s, u"Wert"_s, {}), QString(100000, u'y'));
}

TEST(IniFile, KeepsTheFileEncoding) {
    // Every encoding has a fixture to start from and a "-written" one with the bytes expected
    // after the write, so a changed encoding or a lost byte order mark shows up.
    for (const QString& encoding : {u"utf8"_s, u"utf8-bom"_s, u"windows1252"_s, u"utf16le"_s}) {
        TempEntryFile file(encoding + u".ini"_s);
        IniFile ini(file.path());
        EXPECT_EQ(ini.ReadSections(), QStringList{u"Büro"_s}) << encoding.toStdString();
        EXPECT_EQ(ini.ReadString(u"BÜRO"_s, u"ärger"_s, {}), u"C:\\Büro\\€.exe"_s);
        // In Windows-1252 "Œ" and "‰" lie between 0x80 and 0x9F, where Latin-1 has only control
        // characters, so the two cannot be confused unnoticed.
        ini.WriteString(u"büro"_s, u"Öl"_s, u"\"Œuvre ‰\""_s);
        EXPECT_EQ(file.bytes(), readBytes(storeFixture(encoding + u"-written.ini"_s)))
            << encoding.toStdString();
    }
}

TEST(IniFile, RefusesCharactersAWindows1252FileCannotHold) {
    TempEntryFile file(u"windows1252.ini"_s);
    IniFile ini(file.path());
    const QByteArray before = file.bytes();
    // The code page has no omega. The write must fail as a whole, for a value as for a section
    // name, rather than store a substitute or switch the file to another encoding.
    EXPECT_THROW(ini.WriteString(u"Büro"_s, u"Ärger"_s, u"\"Ω.exe\""_s), EIniFileException);
    EXPECT_THROW(ini.WriteString(u"Ωμέγα"_s, u"a"_s, u"b"_s), EIniFileException);
    EXPECT_EQ(file.bytes(), before);
}

TEST(EntryFilePath, LiesBesideTheExecutable) {
    EXPECT_EQ(entryFilePath(QDir::toNativeSeparators(u"/opt/tarnello/tarnello"_s)),
              QDir::toNativeSeparators(u"/opt/tarnello/Executables.ini"_s));
    // Without a directory in the executable's path the result has none either, not even "./".
    EXPECT_EQ(entryFilePath(u"tarnello"_s), u"Executables.ini"_s);
}

} // namespace
