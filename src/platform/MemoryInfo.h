#pragma once

#include <QByteArrayView>
#include <QtGlobal>
#include <optional>

// Physical memory in bytes. 64 bits wide: machines with 4 GiB or more are the rule now.
struct MemoryInfo {
    quint64 total = 0;
    quint64 available = 0;
};

// Total and available physical memory of this machine; never fails (the figures are 0
// only if the system refuses every source).
MemoryInfo GetMemoryInfo();

// The MemTotal and MemAvailable lines of a /proc/meminfo text, or nothing when either is
// missing (kernels before 3.14 have no MemAvailable).
std::optional<MemoryInfo> parseMemInfo(QByteArrayView text);
