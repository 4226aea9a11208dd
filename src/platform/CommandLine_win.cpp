#include "platform/CommandLine.h"

extern QString g_executablePathForTesting;

#include <QCoreApplication>
#include <QDir>
#include <optional>
#include <windows.h>

// Windows hands over one command-line string; the splitting rules apply to it directly.
namespace {
// What stands in for the process's own command line.
std::optional<QString> g_standInCommandLine;

QString commandLine() {
    return g_standInCommandLine ? *g_standInCommandLine
                                : QString::fromWCharArray(GetCommandLineW());
}
} // namespace

void initCommandLine(int, char**) {}

void replaceArguments(const QStringList& arguments) {
    // The splitter drops the first token as the program's name, so a word must precede the
    // arguments: a b and c become tarnello "a b" "c".
    QString line = QStringLiteral("tarnello");
    for (const QString& argument : arguments)
        line += QStringLiteral(" \"") + argument + u'"';
    g_standInCommandLine = line;
}

void restoreArguments() {
    g_standInCommandLine.reset();
}

QString ParamStr(int index) {
    if (index == 0) {
        // Qt reports the path with "/", while directoryPart on Windows looks for backslashes and
        // colons.
        return QDir::toNativeSeparators(g_executablePathForTesting.isEmpty()
                                            ? QCoreApplication::applicationFilePath()
                                            : g_executablePathForTesting);
    }
    if (index < 0)
        return {};
    return paramStrOf(commandLine(), index);
}

int ParamCount() {
    return paramCountOf(commandLine());
}
