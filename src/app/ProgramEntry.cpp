#include "app/ProgramEntry.h"

#include "platform/CommandLine.h"
#include "pointer/PlatformChoice.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

int runWithApplication(int argc, char** argv, int (*body)()) {
    initCommandLine(argc, argv);
    // Qt would take arguments such as "-style" for itself; ours are parameter names.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    PlatformChoice platform;
    QApplication application(qtArgc, qtArgv);
    platform.restore();
    const int exitCode = body();
    // Qt's Wayland plugin can deadlock while it takes its connection down (its event thread
    // waits for a read the main thread never makes, and the main thread for that thread), and
    // more often on a busy machine: the window gone, the program never ending. Everything of
    // ours is written by now, so the program ends without taking Qt down.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    return exitCode;
}
