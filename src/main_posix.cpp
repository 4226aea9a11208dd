#include "handoff/HandOver.h"
#include "handoff/QtPart.h"

#include <cstring>

// Runs before any of Qt is loaded: a popup that a resident instance takes costs this
// process no more than a connection.
int main(int argc, char** argv) {
    const char* name = argc > 0 ? argv[0] : "";
    if (const char* slash = std::strrchr(name, '/'))
        name = slash + 1;
    if (std::strcmp(name, "tarnello-resident") == 0)
        return runQtPart(ResidentEntry, argc, argv);
    if (const auto exitCode = handOverPopup(argc, argv))
        return *exitCode;
    return runQtPart(ProgramEntry, argc, argv);
}
