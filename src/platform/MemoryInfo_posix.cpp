#include "platform/MemoryInfo.h"

#include <QFile>
#include <sys/sysinfo.h>

MemoryInfo GetMemoryInfo() {
    QFile file(QStringLiteral("/proc/meminfo"));
    // /proc files report size 0, so read them whole instead of by size.
    if (file.open(QIODevice::ReadOnly)) {
        if (const auto info = parseMemInfo(file.readAll()))
            return *info;
    }
    struct sysinfo info {};
    if (sysinfo(&info) != 0)
        return {};
    const quint64 unit = info.mem_unit ? info.mem_unit : 1;
    const quint64 total = quint64(info.totalram) * unit;
    // Without MemAvailable, free memory plus buffers is the closest the kernel tells.
    const quint64 available = (quint64(info.freeram) + quint64(info.bufferram)) * unit;
    return {total, qMin(available, total)};
}
