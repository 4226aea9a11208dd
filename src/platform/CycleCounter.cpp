#include "platform/CycleCounter.h"

double cycleRateMHz(quint64 first, quint64 second) {
    const quint32 cycles = quint32(second - first);
    return cycles / 500000.0;
}
