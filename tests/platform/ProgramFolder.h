#pragma once

// Whether the open dialog's "Anwendungen" take a file with an execute bit for a program, as
// POSIX does; Windows has no such bit, and only ".exe" files are programs there. Each
// platform's file of the same name defines it.
bool executeBitMakesAProgram();
