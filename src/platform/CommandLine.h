#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The program's arguments. Tokens follow one set of splitting rules on every platform, so
// the mode decision sees the same first argument whether the system hands over one
// command-line string or an argument vector. Nothing is cached: each call looks afresh.

// Index 0 is the executable's absolute path; 1 and up are the arguments, the empty text
// past the last one.
QString ParamStr(int index);
// The number of arguments, counted up to the first empty one.
int ParamCount();

// Must be called once by main before the accessors are used.
void initCommandLine(int argc, char** argv);

// Tests place the executable, and with it the entry file, in a directory of their own.
// An empty path restores the real one.
void setExecutablePathForTesting(const QString& path);

// Arguments that stand in for what the system handed over, given as a user gives them,
// without the program's name, until restoreArguments: tests start the program with their
// own, and the resident instance on Windows takes on its client's. On POSIX they are the
// argument vector, on Windows the command line in which each of them is written in
// quotation marks, so that blanks stay inside an argument and an empty one is skipped on
// both. A quotation mark cannot be written in an argument of a Windows command line, so no
// argument may hold one.
void replaceArguments(const QStringList& arguments);
void restoreArguments();

// The splitting rules over one command-line string, whose first token is the program's
// own name. Quotes open and close anywhere inside a token and never become part of it; an
// empty pair of quotes before a token is skipped; an unpaired quote takes the rest.
QString paramStrOf(QStringView commandLine, int index);
int paramCountOf(QStringView commandLine);
