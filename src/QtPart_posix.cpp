// The entries of the shared library that holds everything with Qt in it; their names are
// the ones handoff/QtPart.h looks up.
#include "app/ProgramEntry.h"
#include "app/ProgramMain.h"
#include "resident/ResidentMain.h"

extern "C" int tarnello_run_program(int argc, char** argv) {
    return runWithApplication(argc, argv, ProgramMain);
}

extern "C" int tarnello_run_resident(int argc, char** argv) {
    return runWithApplication(argc, argv, ResidentMain);
}
