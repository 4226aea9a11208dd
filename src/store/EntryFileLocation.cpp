#include "store/EntryFileLocation.h"

#include "platform/DirectoryAccess.h"
#include "platform/FilePath.h"
#include "platform/UserConfigFolder.h"
#include "store/IniFile.h"

#include <QDir>

namespace {
// Set by the build (TARNELLO_INSTALLED_FOR_EVERYONE): the package knows what it is, and a
// rule by permission alone would let root write into the system's directories.
constexpr bool InstalledForEveryone = TARNELLO_INSTALLED_FOR_EVERYONE;
} // namespace

EntryFileLocation chooseEntryFile(const QString& besideFile, const QString& usersFile,
                                  bool installedForEveryone, bool mayWriteBeside) {
    if (!installedForEveryone && mayWriteBeside)
        return {besideFile, {}};
    return {usersFile, besideFile};
}

EntryFileLocation entryFileLocation(const QString& executablePath) {
    const QString directory = directoryPart(executablePath);
    const QString usersFile =
        QDir::toNativeSeparators(userConfigFolder() + QStringLiteral("/Executables.ini"));
    return chooseEntryFile(
        entryFilePath(executablePath), usersFile, InstalledForEveryone,
        !InstalledForEveryone &&
            mayCreateFilesIn(directory.isEmpty() ? QStringLiteral(".") : directory));
}
