#pragma once

#include <QString>
#include <cstdio>

// Serves the test of writers killed in the middle of their work. For each line
// "FIRST COMPLETED DELAY_US" read from standard input it starts a writer process that runs
// the operations FIRST, FIRST+1, ... of the stress sequence `seed` on `file`. It passes on
// each operation's number once that operation has completed; after COMPLETED of them it
// waits DELAY_US microseconds, kills the writer (SIGKILL, TerminateProcess), passes on the
// numbers the writer still reported and prints "killed". A writer that ends by itself ends
// the serving with "ended" and exit code 1.
//
// On POSIX the writers are forked from this process, already started, so a kill costs a
// fork rather than the start of a program: the test makes hundreds of them. Windows has no
// fork; there each writer is this program started again with --stress-writer, which runs
// runStressWriter, and is ended by TerminateProcess, as hard a kill as SIGKILL.
int serveKilledWriters(const QString& file, quint32 seed);

// Runs the operations FIRST, FIRST+1, ... of the stress sequence `seed` on `file`, printing
// each one's number once it has completed, until the process is killed. Errors raise.
[[noreturn]] void runStressWriter(const QString& file, quint32 seed, qint64 first);

// Passes on one line from a writer's output to ours; false once it has no more.
bool passOn(std::FILE* in);
