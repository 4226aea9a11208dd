#include "handoff/Executable.h"
#include "handoff/QtPart.h"

#include <cstdio>
#include <dlfcn.h>

int runQtPart(const char* entry, int argc, char** argv) {
    std::string path = executablePath();
    path.erase(path.find_last_of('/') + 1);
    path += QtPartLibrary;
    // Lazy binding, as the loader does for a program linked with the library.
    void* library = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    const auto run = library ? reinterpret_cast<QtEntry>(dlsym(library, entry)) : nullptr;
    if (!run) {
        std::fprintf(stderr, "tarnello: %s\n", dlerror());
        return 127;
    }
    return run(argc, argv);
}
