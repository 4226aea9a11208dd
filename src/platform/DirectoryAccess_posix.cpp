/*
 * Judges a directory by its permission bits and the user's access, writing nothing.
 */
#include "platform/DirectoryAccess.h"

#include <QFileInfo>

bool mayCreateFilesIn(const QString& directory) {
    const QFileInfo info(directory);
    return info.isDir() && info.permissions().testFlag(QFileDevice::WriteOwner) &&
           info.isWritable();
}
