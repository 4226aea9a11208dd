/*
 * Changes the creation flags through a modifier QProcess runs at launch, so call it before
 * start().
 */
#include "ConsoleLess.h"

#include <QProcess>
#include <windows.h>

void withoutConsole(QProcess& process) {
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* args) {
        // Windows rejects DETACHED_PROCESS together with CREATE_NEW_CONSOLE, so the console flags
        // are cleared first.
        args->flags =
            (args->flags & ~DWORD(CREATE_NO_WINDOW | CREATE_NEW_CONSOLE)) | DETACHED_PROCESS;
    });
}
