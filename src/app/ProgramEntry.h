#pragma once

// Creates Qt's application object for main's arguments and runs `body` under it; returns
// body's exit code. The arguments stay the program's own: Qt sees none of them.
int runWithApplication(int argc, char** argv, int (*body)());
