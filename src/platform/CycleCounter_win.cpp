/*
 * Measures the counter's rate over a 500 ms sleep with process and thread priority raised, and
 * puts both back before computing the result.
 */
#include "platform/CycleCounter.h"

#include <chrono>
#include <windows.h>

double MeasureCpuMHz() {
    const HANDLE process = GetCurrentProcess();
    const HANDLE thread = GetCurrentThread();
    // Both old values must be read before the raise. A class of 0 means the query failed, and then
    // there is no class to go back to.
    const DWORD priorityClass = GetPriorityClass(process);
    const int threadPriority = GetThreadPriority(thread);
    // Without the privilege Windows quietly grants only HIGH_PRIORITY_CLASS; either is fine.
    SetPriorityClass(process, REALTIME_PRIORITY_CLASS);
    SetThreadPriority(thread, THREAD_PRIORITY_TIME_CRITICAL);
    Sleep(10);
    const quint64 first = readCycleCounter();
    Sleep(500);
    const quint64 second = readCycleCounter();
    SetThreadPriority(thread, threadPriority);
    if (priorityClass != 0)
        SetPriorityClass(process, priorityClass);
    return cycleRateMHz(first, second);
}
