#include "platform/CycleCounter.h"

#include <chrono>
#include <intrin.h>
#include <windows.h>

namespace {

quint64 readCounter() {
#if defined(_M_X64) || defined(_M_IX86)
    return __rdtsc();
#else
    // No time-stamp counter here: a nanosecond clock stands in, a "1000 MHz" counter.
    return quint64(std::chrono::duration_cast<std::chrono::nanoseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                       .count());
#endif
}

} // namespace

double MeasureCpuMHz() {
    const HANDLE process = GetCurrentProcess();
    const HANDLE thread = GetCurrentThread();
    const DWORD priorityClass = GetPriorityClass(process);
    const int threadPriority = GetThreadPriority(thread);
    // Without the privilege Windows quietly grants only HIGH_PRIORITY_CLASS; either is fine.
    SetPriorityClass(process, REALTIME_PRIORITY_CLASS);
    SetThreadPriority(thread, THREAD_PRIORITY_TIME_CRITICAL);
    Sleep(10);
    const quint64 first = readCounter();
    Sleep(500);
    const quint64 second = readCounter();
    SetThreadPriority(thread, threadPriority);
    if (priorityClass != 0)
        SetPriorityClass(process, priorityClass);
    return cycleRateMHz(first, second);
}
