#pragma once

// Windows: whether this process is to be the resident instance. No argument can say so,
// since a list may have any name; the shortcut that started the program can. The system
// tells a program started from a shortcut which shortcut that was, and one without
// arguments in the user's Startup folder is how the instance is chosen, to run from each
// logon on.
bool startedAsResident();
