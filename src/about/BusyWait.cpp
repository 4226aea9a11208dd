#include "about/BusyWait.h"

#include <cmath>
#include <limits>

namespace {

// Volatile on both sides so that the compiler neither hoists the root out of the loop
// nor drops it as unused.
volatile long double g_operand = 4321.0L;
volatile long double g_root = 0;

} // namespace

qint32 DelayLoopsFor(double mhz) {
    const double loops = std::trunc(mhz * 90);
    if (!(loops > 0))
        return 0;
    if (loops >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    return qint32(loops);
}

void BusyWait(qint32 delayLoops) {
    for (qint64 i = 0; i <= qint64(delayLoops); ++i)
        g_root = std::sqrt(g_operand);
}
