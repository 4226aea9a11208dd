/*
 * Splits a command-line string by moving a position through it: nextToken consumes one token and
 * leaves the position behind it. paramStrOf and paramCountOf both drop the first token and then
 * call it repeatedly, taking an empty token as the end. The path override is also defined here,
 * for the platform code that declares it extern.
 */
#include "platform/CommandLine.h"

QString g_executablePathForTesting;

void setExecutablePathForTesting(const QString& path) {
    g_executablePathForTesting = path;
}

namespace {

bool isSeparator(QChar c) {
    return c.unicode() >= 1 && c.unicode() <= 32;
}

// Reads the token that starts at `pos` (after skipping separators and empty quote pairs)
// and leaves `pos` where the token ended.
QString nextToken(QStringView line, qsizetype& pos) {
    // Past the end this yields code 0, which is no separator and no quote, so the loops stop
    // without bounds checks of their own.
    const auto at = [&](qsizetype i) {
        return i < line.size() ? line[i] : QChar(0);
    };
    for (;;) {
        if (isSeparator(at(pos)))
            ++pos;
        else if (at(pos) == u'"' && at(pos + 1) == u'"')
            pos += 2;
        else
            break;
    }
    QString token;
    // A quoted stretch is joined to what surrounds it: a"b c"d comes out as the single token ab
    // cd.
    while (at(pos) != QChar(0) && !isSeparator(at(pos))) {
        if (at(pos) == u'"') {
            ++pos;
            while (at(pos) != QChar(0) && at(pos) != u'"')
                token += line[pos++];
            if (at(pos) == u'"')
                ++pos;
        } else {
            token += line[pos++];
        }
    }
    return token;
}

} // namespace

QString paramStrOf(QStringView commandLine, int index) {
    qsizetype pos = 0;
    nextToken(commandLine, pos);
    QString token;
    // For index 0 the loop does not run and the result is empty; the program's own name is never
    // returned.
    for (int i = 0; i < index; ++i) {
        token = nextToken(commandLine, pos);
        if (token.isEmpty())
            break;
    }
    return token;
}

int paramCountOf(QStringView commandLine) {
    qsizetype pos = 0;
    nextToken(commandLine, pos);
    int count = 0;
    while (!nextToken(commandLine, pos).isEmpty())
        ++count;
    return count;
}
