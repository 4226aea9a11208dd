/*
 * Gives the killed-writer test 300 rounds, each killing one writer.
 */
#include "Kills.h"

int killsToMake() {
    return 300;
}
