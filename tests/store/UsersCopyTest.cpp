#include "StoreTestSupport.h"
#include "store/IniFile.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// An administrator's list beside the program and the place of a user's own copy, in a
// folder that does not exist yet.
class UsersCopy : public ::testing::Test {
protected:
    void useBeside(const QString& fixture) {
        writeBytes(beside(), readBytes(storeFixture(fixture)));
    }
    QString beside() const { return m_dir.filePath(u"bin/Executables.ini"_s); }
    QString own() const { return m_dir.filePath(u"config/tarnello/Executables.ini"_s); }
    IniFile ini() const { return IniFile(EntryFileLocation{own(), beside()}); }

    void SetUp() override { ASSERT_TRUE(QDir(m_dir.path()).mkpath(u"bin"_s)); }

    QTemporaryDir m_dir;
};

TEST_F(UsersCopy, ReadsTheListBesideUntilTheFirstWriteCopiesIt) {
    useBeside(u"entries.ini"_s);
    const QByteArray administrators = readBytes(beside());
    IniFile file = ini();
    EXPECT_EQ(file.ReadSections(), QStringList({u"Werkzeuge"_s, u"Leer"_s, u"Spiele"_s}));
    EXPECT_TRUE(file.SectionExists(u"werkzeuge"_s));
    EXPECT_FALSE(QFileInfo::exists(own()));

    file.WriteString(u"Spiele"_s, u"Dame"_s, u"\"dame\""_s);
    EXPECT_EQ(readBytes(beside()), administrators);
    EXPECT_EQ(file.fileName(), own());
    // The copy is the administrator's list, comments and all, with the change.
    TempEntryFile expected(u"entries.ini"_s);
    IniFile(expected.path()).WriteString(u"Spiele"_s, u"Dame"_s, u"\"dame\""_s);
    EXPECT_EQ(readBytes(own()), expected.bytes());
    EXPECT_FALSE(QFileInfo::exists(own() + u".lock"_s));

    // From now on the copy is the list: what the administrator changes later is not seen.
    writeBytes(beside(), "[Neu]\r\nA=b\r\n");
    EXPECT_EQ(file.ReadSections(), QStringList({u"Werkzeuge"_s, u"Leer"_s, u"Spiele"_s}));
    EXPECT_EQ(file.ReadString(u"spiele"_s, u"dame"_s, {}), u"dame"_s);
}

// The copy keeps the encoding of the list it copies, as a rewrite of that list would.
TEST_F(UsersCopy, TheCopyIsWhatAWriteBesideWouldHaveMade) {
    for (const QString& fixture :
         {u"utf8.ini"_s, u"utf8-bom.ini"_s, u"windows1252.ini"_s, u"utf16le.ini"_s}) {
        QFile::remove(own());
        useBeside(fixture);
        ini().WriteString(u"Neu"_s, u"Äpfel"_s, u"\"x\""_s);
        TempEntryFile expected(fixture);
        IniFile(expected.path()).WriteString(u"Neu"_s, u"Äpfel"_s, u"\"x\""_s);
        EXPECT_EQ(readBytes(own()), expected.bytes()) << fixture.toStdString();
    }
}

TEST_F(UsersCopy, RemovalsOfTheListBesideLandInTheCopy) {
    useBeside(u"entries.ini"_s);
    IniFile file = ini();
    // Nothing to remove: nothing is written and no copy made.
    file.EraseSection(u"Fehlt"_s);
    file.DeleteKey(u"Werkzeuge"_s, u"Fehlt"_s);
    EXPECT_FALSE(QFileInfo::exists(own()));

    file.EraseSection(u"spiele"_s);
    EXPECT_EQ(IniFile(beside()).ReadSections(),
              QStringList({u"Werkzeuge"_s, u"Leer"_s, u"Spiele"_s}));
    EXPECT_EQ(file.ReadSections(), QStringList({u"Werkzeuge"_s, u"Leer"_s}));
    file.DeleteKey(u"Werkzeuge"_s, u"Editor"_s);
    EXPECT_FALSE(file.ReadSection(u"Werkzeuge"_s).contains(u"Editor"_s));
    EXPECT_TRUE(IniFile(beside()).ReadSection(u"Werkzeuge"_s).contains(u"Editor"_s));
}

TEST_F(UsersCopy, WithoutAListBesideTheFirstWriteMakesTheFolderAndTheFile) {
    IniFile file = ini();
    EXPECT_EQ(file.ReadSections(), QStringList());
    file.WriteString(u"Werkzeuge"_s, u"Editor"_s, u"\"edit\""_s);
    EXPECT_EQ(readBytes(own()), QByteArray("[Werkzeuge]\r\nEditor=\"edit\"\r\n"));
    EXPECT_FALSE(QFileInfo::exists(beside()));
}

// A user's copy that exists is the list, even an empty one: deleting every entry must not
// bring the administrator's back.
TEST_F(UsersCopy, AnEmptyCopyIsStillTheList) {
    useBeside(u"entries.ini"_s);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(own()).absolutePath()));
    writeBytes(own(), {});
    EXPECT_EQ(ini().ReadSections(), QStringList());
}

TEST_F(UsersCopy, AFolderThatCannotBeMadeFailsTheWriteWithTheCopysPath) {
    useBeside(u"entries.ini"_s);
    const QByteArray administrators = readBytes(beside());
    // A regular file where the user's config folder should be stops root too.
    writeBytes(m_dir.filePath(u"config"_s), "no folder");
    IniFile file = ini();
    try {
        file.WriteString(u"Spiele"_s, u"Dame"_s, u"\"dame\""_s);
        ADD_FAILURE() << "no error";
    } catch (const EIniFileException& error) {
        EXPECT_EQ(error.message(),
                  u"In "_s + QDir::toNativeSeparators(own()) + u" kann nicht geschrieben werden"_s);
    }
    EXPECT_EQ(readBytes(beside()), administrators);
    EXPECT_EQ(file.ReadSections(), QStringList({u"Werkzeuge"_s, u"Leer"_s, u"Spiele"_s}));
}

} // namespace
