/*
 * Builds a C-style argv from the request, executable first, and passes it to initCommandLine.
 */
#include "platform/CommandLine.h"
#include "resident/ClientArguments.h"

void adoptClientArguments(const Request& request) {
    // Copied because argv takes writable char pointers and the request is const.
    std::vector<std::string> arguments = request.arguments;
    std::string executable = request.executable;
    std::vector<char*> argv{executable.data()};
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    initCommandLine(static_cast<int>(argv.size()), argv.data());
}
