#include "platform/CommandLine.h"

extern QString g_executablePathForTesting;

#include <QCoreApplication>
#include <QDir>
#include <windows.h>

// Windows hands over one command-line string; the splitting rules apply to it directly.
void initCommandLine(int, char**) {}

QString ParamStr(int index) {
    if (index == 0) {
        return QDir::toNativeSeparators(g_executablePathForTesting.isEmpty()
                                            ? QCoreApplication::applicationFilePath()
                                            : g_executablePathForTesting);
    }
    if (index < 0)
        return {};
    return paramStrOf(QString::fromWCharArray(GetCommandLineW()), index);
}

int ParamCount() {
    return paramCountOf(QString::fromWCharArray(GetCommandLineW()));
}
