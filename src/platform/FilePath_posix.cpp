/*
 * Cuts a path behind its last slash: "/a/b" gives "/a/".
 */
#include "platform/FilePath.h"

QString directoryPart(QStringView path) {
    const auto slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash + 1).toString();
}
