#pragma once

#include <QString>

// The program's own folder among the user's settings, where a program installed for
// everyone keeps what it cannot write beside itself: $XDG_CONFIG_HOME/tarnello (by default
// ~/.config/tarnello) on POSIX, %LOCALAPPDATA%\Tarnello on Windows. Read from the
// environment at each call, so the resident instance finds the folder of the client it
// serves. The folder may not exist yet.
QString userConfigFolder();
