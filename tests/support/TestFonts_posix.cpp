#include "TestFonts.h"

// Fontconfig serves the offscreen platform the system's fonts, and answers "Arial" with
// its metric twin Liberation Sans.
void prepareTestFonts() {}
void completeTestFonts() {}
