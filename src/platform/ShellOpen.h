#pragma once

#include <QString>
#include <QStringList>

// Hands a file, a program or an address to the desktop: a program (a path or a bare name
// found on PATH) is started detached with `arguments`, in `workingDirectory` when it is
// not empty; anything else goes to the desktop's opener. `parameterText` is the arguments
// rebuilt as one text, for platforms whose start call takes that. No shell interprets
// anything. Returns whether the start was handed over; callers may ignore it.
bool ShellOpen(const QString& file, const QStringList& arguments, const QString& parameterText,
               const QString& workingDirectory);

// Tests replace the real start to see what would be opened without starting anything.
struct ShellOpenCall {
    QString file;
    QStringList arguments;
    QString parameterText;
    QString workingDirectory;
};
using ShellOpenHook = bool (*)(const ShellOpenCall&);
void setShellOpenHook(ShellOpenHook hook);
