#pragma once

#include <QString>
#include <QtGlobal>

// A byte count in the largest unit up to terabytes that keeps the number at 1024 or
// below, e.g. "1,5 KB": `digits` decimal places (0 to 18), rounded half up, with the
// decimal separator of the default locale, then a blank and the unit's short name
// ("Byte", "KB", "MB", "GB", "TB") or long name ("Byte", "Kilobyte", ... "Terrabyte").
QString FormatByteSize(quint64 value, int digits, bool longNames);
