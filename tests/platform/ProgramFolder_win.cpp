/*
 * Makes the tests expect programs to be told by .exe alone.
 */
#include "ProgramFolder.h"

bool executeBitMakesAProgram() {
    return false;
}
