#include "platform/DirectoryAccess.h"

#include <QFileInfo>
#include <QTemporaryFile>

// The access control lists decide, and Qt does not read them unless asked to for the whole
// process; creating a file is the one answer that cannot be wrong. It is gone again at once.
bool mayCreateFilesIn(const QString& directory) {
    if (!QFileInfo(directory).isDir())
        return false;
    QTemporaryFile probe(directory + QStringLiteral("/.tarnello-XXXXXX"));
    return probe.open();
}
