/*
 * Relays one reported line to standard output and flushes it immediately.
 */
#include "KilledWriter.h"

bool passOn(std::FILE* in) {
    char line[64];
    if (!std::fgets(line, sizeof line, in))
        return false;
    std::fputs(line, stdout);
    std::fflush(stdout);
    return true;
}
