#pragma once

// How many writers the killed-writer test kills. Each platform's file of the same name
// says: a fork costs next to nothing, while Windows starts a program for every writer,
// about a second each under Wine.
int killsToMake();
