#include "platform/CommandLine.h"

#include <QCoreApplication>
#include <cstdio>

// Started by the command-line tests with arguments or a command line of their choosing;
// prints what the program makes of them: ParamCount, then ParamStr(0) up to
// ParamStr(ParamCount + 1), one line each. The texts are percent-encoded, since a quoted
// span may hold a line end.
int main(int argc, char** argv) {
    initCommandLine(argc, argv);
    // As main does: Qt sees only the program's name.
    static char name[] = "commandline_probe";
    int qtArgc = 1;
    char* qtArgv[] = {argc > 0 ? argv[0] : name, nullptr};
    QCoreApplication application(qtArgc, qtArgv);

    const int count = ParamCount();
    std::printf("%d\n", count);
    for (int i = 0; i <= count + 1; ++i)
        std::printf("%s\n", ParamStr(i).toUtf8().toPercentEncoding().constData());
    return 0;
}
