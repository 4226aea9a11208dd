#include "ConsoleLess.h"

// A POSIX process has no console to leave out.
void withoutConsole(QProcess&) {}
