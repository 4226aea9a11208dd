#pragma once

// The tests draw and measure text offscreen. Each platform's offscreen Qt finds its fonts
// in its own way; these make sure it has the usual ones before and once the application
// object exists.
void prepareTestFonts();
void completeTestFonts();
