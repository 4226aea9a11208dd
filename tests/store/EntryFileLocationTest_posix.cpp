#include "StoreTestSupport.h"
#include "store/EntryFileLocation.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

// Mode bits decide, as for a read-only entry file, so that root too gets the user's copy
// beside a program in a directory that no one is meant to write.
TEST(EntryFileLocation, ADirectoryWithoutItsOwnersWriteBitSendsTheListToTheUser) {
    QTemporaryDir dir;
    const QString programs = dir.filePath(u"programme"_s);
    ASSERT_TRUE(QDir().mkpath(programs));
    ASSERT_TRUE(QFile::setPermissions(programs, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                    QFileDevice::ReadOther |
                                                    QFileDevice::ExeOther));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(u"config"_s)));
    const QString program = programs + u"/tarnello"_s;
    EXPECT_EQ(entryFileLocation(program),
              (EntryFileLocation{dir.filePath(u"config/tarnello/Executables.ini"_s),
                                 programs + u"/Executables.ini"_s}));
    // A relative config home is no config home.
    const QByteArray home = qgetenv("HOME");
    qputenv("XDG_CONFIG_HOME", "relativ");
    qputenv("HOME", QFile::encodeName(dir.filePath(u"home"_s)));
    EXPECT_EQ(entryFileLocation(program).file,
              dir.filePath(u"home/.config/tarnello/Executables.ini"_s));
    qputenv("HOME", home);
    qunsetenv("XDG_CONFIG_HOME");
    QFile::setPermissions(programs,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace
