/*
 * Reads a running counter and turns two readings into a rate; the processor architecture settles
 * at compile time which counter is read.
 */
#include "platform/CycleCounter.h"

#include <chrono>

#if defined(_M_X64) || defined(_M_IX86)
#include <intrin.h>
#define TARNELLO_HAS_RDTSC
#elif defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#define TARNELLO_HAS_RDTSC
#endif

quint64 readCycleCounter() {
#ifdef TARNELLO_HAS_RDTSC
    return __rdtsc();
#else
    // No time-stamp counter here: a nanosecond clock stands in, a "1000 MHz" counter.
    return quint64(std::chrono::duration_cast<std::chrono::nanoseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                       .count());
#endif
}

double cycleRateMHz(quint64 first, quint64 second) {
    // Cycles in 500 ms divided by 500000 microseconds are MHz: 1500000000 cycles give 3000. The
    // unsigned subtraction stays right when the counter wraps between the readings.
    const quint32 cycles = quint32(second - first);
    return cycles / 500000.0;
}
