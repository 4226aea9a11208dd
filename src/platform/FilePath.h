#pragma once

#include <QString>
#include <QStringView>

// The directory part of a path up to and including its last separator, or the empty
// text when it has none. Separators are the platform's own: "/" on POSIX, "\" and ":"
// on Windows.
QString directoryPart(QStringView path);
