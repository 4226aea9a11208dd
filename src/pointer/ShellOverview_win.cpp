#include "pointer/ShellOverview.h"

// GNOME Shell runs on Linux only.
void leaveShellOverview(int) {}
