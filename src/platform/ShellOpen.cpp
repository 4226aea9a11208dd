#include "platform/ShellOpen.h"

#include "platform/ShellOpenNative.h"

namespace {
ShellOpenHook g_hook = nullptr;
}

void setShellOpenHook(ShellOpenHook hook) {
    g_hook = hook;
}

bool ShellOpen(const QString& file, const QStringList& arguments, const QString& parameterText,
               const QString& workingDirectory) {
    const ShellOpenCall call{file, arguments, parameterText, workingDirectory};
    if (g_hook)
        return g_hook(call);
    // An empty name would leave it to the desktop to guess, and some open the working
    // directory then: nothing was asked for, so nothing starts.
    if (file.isEmpty())
        return false;
    return shellOpenNative(call);
}
