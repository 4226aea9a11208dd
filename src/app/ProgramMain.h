#pragma once

// The main block: uninstall mode, or a normal run with the main form and the about
// dialog. Returns the process's exit code.
int ProgramMain();

// What every start does before its forms, the resident instance's requests too: the
// uninstall entry for the executable and the application's title.
void startProgram();
