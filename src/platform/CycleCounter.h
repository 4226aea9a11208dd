#pragma once

#include <QtGlobal>

// The rate of the processor's cycle counter in MHz, measured over half a second at the
// highest priority the process may take. Blocks for about 510 ms.
double MeasureCpuMHz();

// The time-stamp counter where the processor has one, else a nanosecond clock.
quint64 readCycleCounter();

// The rate for two counter readings taken 500 ms apart. Only the low 32 bits of their
// difference count, so rates from 2^32 / 500000 MHz (about 8.6 GHz) on wrap around.
double cycleRateMHz(quint64 first, quint64 second);
