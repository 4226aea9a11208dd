/*
 * Checks how IniFile behaves when a write cannot go through or the path is a symbolic link. The
 * tests set up a temporary directory, write through IniFile, then look at what is on disk. Refused
 * writes go through expectWriteError(), which compares the exception's message with the German
 * text from writeErrorFor().
 */
#include "StoreTestSupport.h"
#include "store/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

QString writeErrorFor(const QString& path) {
    return u"In "_s + QDir::toNativeSeparators(path) + u" kann nicht geschrieben werden"_s;
}

// An exception of another type passes through and fails the test by itself.
void expectWriteError(const std::function<void()>& write, const QString& path) {
    try {
        write();
        ADD_FAILURE() << "no error for " << path.toStdString();
    } catch (const EIniFileException& error) {
        EXPECT_EQ(error.message(), writeErrorFor(path));
    }
}

// Tests run as root in CI, where only the mode bits tell a read-only file.
TEST(IniFileSafety, ReadOnlyFileRaisesTheWriteErrorAndStaysAsItWas) {
    TempEntryFile file(u"entries.ini"_s);
    const QByteArray before = file.bytes();
    ASSERT_TRUE(QFile::setPermissions(file.path(), QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                       QFileDevice::ReadOther));
    IniFile ini(file.path());
    const std::function<void()> failing[] = {
        [&] { ini.WriteString(u"Werkzeuge"_s, u"Editor"_s, u"\"neu\""_s); },
        [&] { ini.WriteString(u"Neu"_s, u"Eintrag"_s, u"\"neu\""_s); },
        [&] { ini.EraseSection(u"Spiele"_s); },
    };
    for (const auto& write : failing)
        expectWriteError(write, file.path());
    // Nothing to write: no error, and a key deletion reports nothing anyway.
    ini.EraseSection(u"Fehlt"_s);
    // This runs on the same read-only file and must return without throwing, since an exception
    // here would end the test.
    ini.DeleteKey(u"Werkzeuge"_s, u"Editor"_s);

    // The bytes show that nothing was written, and the listing that no temporary file was left
    // beside the entry file.
    EXPECT_EQ(file.bytes(), before);
    EXPECT_EQ(QDir(file.dirPath()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{u"Executables.ini"_s});
}

TEST(IniFileSafety, RegularFileWhereTheDirectoryShouldBeRaisesTheWriteError) {
    TempEntryFile file;
    const QString notADirectory = file.dirPath() + u"/Programm"_s;
    writeBytes(notADirectory, "kein Verzeichnis");
    // The parent of this path is a file, so nothing can be created under it. Reading the same path
    // gives an empty list instead of an error.
    const QString path = notADirectory + u"/Executables.ini"_s;
    IniFile ini(path);
    expectWriteError([&] { ini.WriteString(u"Werkzeuge"_s, u"Editor"_s, u"x"_s); }, path);
    EXPECT_EQ(ini.ReadSections(), QStringList());
    EXPECT_EQ(readBytes(notADirectory), QByteArray("kein Verzeichnis"));
}

TEST(IniFileSafety, SymbolicLinkStaysALinkAndItsTargetIsRewritten) {
    TempEntryFile file;
    ASSERT_TRUE(QDir(file.dirPath()).mkdir(u"daten"_s));
    const QString target = file.dirPath() + u"/daten/echt.ini"_s;
    writeBytes(target, readBytes(storeFixture(u"entries.ini"_s)));
    // The link target is relative to the link's own directory.
    if (!QFile::link(u"daten/echt.ini"_s, file.path()) || !QFileInfo(file.path()).isSymLink())
        GTEST_SKIP() << "no symbolic links here";

    IniFile ini(file.path());
    ini.WriteString(u"Spiele"_s, u"Dame"_s, u"\"dame.exe\""_s);
    ini.EraseSection(u"Leer"_s);

    EXPECT_TRUE(QFileInfo(file.path()).isSymLink());
    EXPECT_EQ(QFileInfo(file.path()).symLinkTarget(), QFileInfo(target).absoluteFilePath());
    // Reading through the target's own path proves that the write followed the link.
    EXPECT_EQ(IniFile(target).ReadString(u"Spiele"_s, u"Dame"_s, {}), u"dame.exe"_s);
    EXPECT_EQ(IniFile(target).ReadSections(), QStringList({u"Werkzeuge"_s, u"Spiele"_s}));
}

} // namespace
