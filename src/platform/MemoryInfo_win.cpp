/*
 * Asks Windows for the physical memory figures; both are 0 if the call fails.
 */
#include "platform/MemoryInfo.h"

#include <windows.h>

MemoryInfo GetMemoryInfo() {
    MEMORYSTATUSEX status{};
    // The call requires the structure's size to be filled in beforehand.
    status.dwLength = sizeof(status);
    if (!GlobalMemoryStatusEx(&status))
        return {};
    return {status.ullTotalPhys, status.ullAvailPhys};
}
