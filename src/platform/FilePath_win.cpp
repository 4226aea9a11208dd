/*
 * Cuts a path behind its last backslash or colon: "C:x" gives "C:".
 */
#include "platform/FilePath.h"

QString directoryPart(QStringView path) {
    const auto separator = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u':'));
    return separator < 0 ? QString() : path.left(separator + 1).toString();
}
