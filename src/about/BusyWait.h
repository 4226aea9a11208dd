#pragma once

#include <QtGlobal>

// The marquee's pace: the busy-wait count per frame for a cycle counter of `mhz`,
// 90 per MHz, truncated and kept within 0 and the largest 32-bit count.
qint32 DelayLoopsFor(double mhz);

// Waits by computing delayLoops + 1 extended-precision square roots; a negative count
// does not wait at all.
void BusyWait(qint32 delayLoops);
