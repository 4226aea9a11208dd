#include "app/ProgramMain.h"
#include "platform/CommandLine.h"

#include <QApplication>

int main(int argc, char** argv) {
    initCommandLine(argc, argv);
    // Qt would take arguments such as "-style" for itself; ours are parameter names.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication application(qtArgc, qtArgv);
    return ProgramMain();
}
