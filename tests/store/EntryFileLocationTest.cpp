#include "store/EntryFileLocation.h"

#include "StoreTestSupport.h"
#include "store/IniFile.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

TEST(EntryFileLocation, TheBuildAndTheRightToWriteBesideDecide) {
    const QString beside = u"/opt/t/Executables.ini"_s;
    const QString own = u"/home/u/.config/tarnello/Executables.ini"_s;
    struct Case {
        bool installedForEveryone;
        bool mayWriteBeside;
        EntryFileLocation expected;
    };
    const Case cases[] = {
        {false, true, {beside, {}}},
        {false, false, {own, beside}},
        // The package's program keeps even root's lists out of the system's directories.
        {true, true, {own, beside}},
        {true, false, {own, beside}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chooseEntryFile(beside, own, c.installedForEveryone, c.mayWriteBeside),
                  c.expected)
            << c.installedForEveryone << c.mayWriteBeside;
    }
}

// This build is no package: a directory the user may write keeps the list beside the
// program; one that cannot be written sends it to the user's config folder.
TEST(EntryFileLocation, APortableProgramWritesBesideItselfWhereItMay) {
    QTemporaryDir dir;
    const QString config = dir.filePath(u"config"_s);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    qputenv("LOCALAPPDATA", QFile::encodeName(QDir::toNativeSeparators(config)));
    const QString writable = QDir::toNativeSeparators(dir.filePath(u"tarnello"_s));
    EXPECT_EQ(entryFileLocation(writable), (EntryFileLocation{entryFilePath(writable), {}}));

    const QString nowhere = QDir::toNativeSeparators(dir.filePath(u"fehlt/tarnello"_s));
    const EntryFileLocation own = entryFileLocation(nowhere);
    EXPECT_EQ(own.fallback, entryFilePath(nowhere));
    EXPECT_EQ(QDir::fromNativeSeparators(own.file).compare(config + u"/tarnello/Executables.ini"_s,
                                                           Qt::CaseInsensitive),
              0)
        << own.file.toStdString();
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("LOCALAPPDATA");
}

} // namespace
