#include "KilledWriter.h"

#include <cstdio>

// Windows has no fork; the test is skipped there.
int serveKilledWriters(const QString&, quint32) {
    std::printf("unsupported\n");
    return 3;
}
