#pragma once

#include <QString>

// A copy of `text` without any occurrence of `part`. The leftmost occurrence is removed
// again and again, so one that a removal brings about goes too ("xxyy" minus "xy" is "").
// An empty `part` leaves the text as it is.
QString DeleteAll(const QString& text, const QString& part);
