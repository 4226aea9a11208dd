#include "handoff/Executable.h"
#include "handoff/NamedPipe.h"

std::string executablePath() {
    // The path as the system records it for the process, the same for every process
    // started from this file, which is how client and instance recognise each other.
    std::wstring path(32768, L'\0');
    DWORD size = static_cast<DWORD>(path.size());
    if (!QueryFullProcessImageNameW(GetCurrentProcess(), 0, path.data(), &size))
        return {};
    return narrow(path.data(), size);
}
