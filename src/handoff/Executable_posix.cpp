/*
 * Asks the kernel through /proc/self/exe; a result that fills the buffer may be cut, so it counts
 * as failure.
 */
#include "handoff/Executable.h"

#include <unistd.h>

std::string executablePath() {
    std::string path(4096, '\0');
    const ssize_t size = readlink("/proc/self/exe", path.data(), path.size());
    if (size <= 0 || static_cast<std::size_t>(size) >= path.size())
        return {};
    path.resize(static_cast<std::size_t>(size));
    return path;
}
