#pragma once

// Windows: loads now the DLLs that the program is built to load on their first call. A
// popup handed to the resident instance never needs them; a process that goes on to run its
// own GUI loads them here, on its one thread and before any window exists, as it would have
// at its start, and not from inside some call of Qt's that first reaches one of them.
void loadDeferredLibraries();
