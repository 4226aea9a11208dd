#pragma once

// GNOME Shell's Activities overview covers every window, a new one too, and keeps the
// keyboard for its search; a program started from it closes it. A menu asked for by a hot key
// while it is open closes it the same way, through the shell's own property on the session
// bus. Waits at most `timeoutMs` for the shell's answer; does nothing where there is no
// session bus or no shell on it.
void leaveShellOverview(int timeoutMs);
