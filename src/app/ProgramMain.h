#pragma once

// The main block: uninstall mode, or a normal run with the main form and the about
// dialog. Returns the process's exit code.
int ProgramMain();
