/*
 * Makes the tests expect the executable file without .exe among the programs.
 */
#include "ProgramFolder.h"

bool executeBitMakesAProgram() {
    return true;
}
