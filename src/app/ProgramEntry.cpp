#include "app/ProgramEntry.h"

#include "platform/CommandLine.h"
#include "platform/PlatformChoice.h"

#include <QApplication>

int runWithApplication(int argc, char** argv, int (*body)()) {
    initCommandLine(argc, argv);
    // Qt would take arguments such as "-style" for itself; ours are parameter names.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    PlatformChoice platform;
    QApplication application(qtArgc, qtArgv);
    platform.restore();
    return body();
}
