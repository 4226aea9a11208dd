/*
 * Turns a popup start into a Request for the resident instance. The cheap checks come first,
 * arguments and then socket path, and the working directory and environment are gathered only once
 * both have passed.
 */
#include "handoff/Executable.h"
#include "handoff/HandOver.h"
#include "handoff/ResidentPath.h"

#include <cstring>
#include <unistd.h>

namespace {
std::string workingDirectory() {
    std::string path(4096, '\0');
    if (!getcwd(path.data(), path.size()))
        return {};
    path.resize(std::strlen(path.c_str()));
    return path;
}

bool popupArguments(int argc, char** argv) {
    // The first non-empty argument is the parameter, as the Qt part counts them.
    for (int i = 1; i < argc; ++i) {
        if (*argv[i] != '\0')
            return std::strcmp(argv[i], "/uninstall") != 0;
    }
    // Reached with no arguments or only empty ones.
    return false;
}
} // namespace

std::optional<int> handOverPopup(int argc, char** argv) {
    if (!popupArguments(argc, argv))
        return std::nullopt;
    const std::string socketPath = currentResidentSocketPath(false);
    if (socketPath.empty())
        return std::nullopt;
    // argv + 1 drops the program's name; empty arguments are still passed on.
    Request request{
        currentDisplay(), executablePath(), {argv + 1, argv + argc}, workingDirectory(), {}};
    for (char** entry = environ; *entry; ++entry)
        request.environment.emplace_back(*entry);
    return handOver(socketPath, request);
}
