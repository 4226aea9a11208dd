#include "platform/CommandLine.h"

extern QString g_executablePathForTesting;

#include <QByteArray>
#include <QCoreApplication>
#include <algorithm>
#include <optional>
#include <vector>

// POSIX hands over a vector: each non-empty element is one token, so quotes and blanks
// the shell has already resolved keep their meaning, and empty elements are skipped just
// as an empty quote pair is on a command line.
namespace {
std::vector<QByteArray> g_arguments;
// What a test gave in place of g_arguments, which keeps main's vector for the reset.
std::optional<std::vector<QByteArray>> g_standInArguments;

QString argumentAt(int index) {
    int seen = 0;
    for (const QByteArray& argument : g_standInArguments ? *g_standInArguments : g_arguments) {
        if (argument.isEmpty())
            continue;
        if (++seen == index)
            return QString::fromLocal8Bit(argument);
    }
    return {};
}
} // namespace

void initCommandLine(int argc, char** argv) {
    g_arguments.assign(argv + std::min(argc, 1), argv + argc);
}

void replaceArguments(const QStringList& arguments) {
    std::vector<QByteArray> vector;
    for (const QString& argument : arguments)
        vector.push_back(argument.toLocal8Bit());
    g_standInArguments = std::move(vector);
}

void restoreArguments() {
    g_standInArguments.reset();
}

QString ParamStr(int index) {
    if (index == 0) {
        return g_executablePathForTesting.isEmpty() ? QCoreApplication::applicationFilePath()
                                                    : g_executablePathForTesting;
    }
    return index < 0 ? QString() : argumentAt(index);
}

int ParamCount() {
    int count = 0;
    while (!argumentAt(count + 1).isEmpty())
        ++count;
    return count;
}
