/*
 * Extracts two figures from the text of /proc/meminfo: parseMemInfo walks it line by line and
 * offers a line to kilobyteField for each figure still lacking. The first usable line for a figure
 * therefore wins, and a malformed one does not end the search.
 */
#include "platform/MemoryInfo.h"

#include <QByteArray>
#include <QList>
#include <limits>

namespace {

// "MemTotal:       24534480 kB" -> bytes; nothing when the line is not of that form.
std::optional<quint64> kilobyteField(QByteArrayView line, QByteArrayView name) {
    // The colon must follow the name directly, so a longer field name that merely begins with it
    // does not match.
    if (!line.startsWith(name) || line.size() <= name.size() || line[name.size()] != ':')
        return std::nullopt;
    // simplified() shrinks the run of blanks to one, so the split puts the number at 0 and the
    // unit at 1.
    const QList<QByteArray> parts =
        line.sliced(name.size() + 1).toByteArray().simplified().split(' ');
    bool ok = false;
    const quint64 value = parts.value(0).toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    const QByteArray unit = parts.value(1);
    if (unit.isEmpty())
        return value;
    // The bound keeps the product within 64 bits; 24534480 kB becomes 25123307520 bytes. A number
    // without a unit was already returned unscaled above.
    if (unit == "kB" && value <= std::numeric_limits<quint64>::max() / 1024)
        return value * 1024;
    return std::nullopt;
}

} // namespace

std::optional<MemoryInfo> parseMemInfo(QByteArrayView text) {
    std::optional<quint64> total, available;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        // A last line without a newline still counts.
        if (end < 0)
            end = text.size();
        const QByteArrayView line = text.sliced(start, end - start);
        if (!total)
            total = kilobyteField(line, "MemTotal");
        if (!available)
            available = kilobyteField(line, "MemAvailable");
        start = end + 1;
    }
    if (!total || !available)
        return std::nullopt;
    // A container may report more available than it has; the gauge needs used >= 0.
    return MemoryInfo{*total, qMin(*available, *total)};
}
