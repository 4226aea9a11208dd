#pragma once

// Everything of the program that needs Qt lives in a shared library beside the executable,
// so that a popup handed to a resident instance never loads Qt. The library exports one
// C function per way of running, each taking main's arguments.
inline constexpr char QtPartLibrary[] = "libtarnello-qt.so";
inline constexpr char ProgramEntry[] = "tarnello_run_program";
inline constexpr char ResidentEntry[] = "tarnello_run_resident";
using QtEntry = int (*)(int argc, char** argv);

// Loads the library and runs `entry`; its exit code, or 127 (with the reason on standard
// error) when the library cannot be loaded.
int runQtPart(const char* entry, int argc, char** argv);
