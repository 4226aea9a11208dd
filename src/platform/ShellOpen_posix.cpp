#include "platform/ShellOpenNative.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

bool isProgram(const QFileInfo& info) {
    return info.isFile() && info.isExecutable();
}

// Where a relative name is looked for: in the working directory first, then in the
// launcher's own current directory. The second place matters for a name such as
// "tools/run" whose working directory is its own folder "tools/": looked up there alone it
// would become "tools/tools/run".
QFileInfo resolveLocal(const QString& file, const QString& workingDirectory) {
    const QFileInfo asGiven(file);
    if (asGiven.isAbsolute())
        return asGiven;
    if (!workingDirectory.isEmpty()) {
        const QFileInfo inWorkingDirectory(QDir(workingDirectory).absoluteFilePath(file));
        if (inWorkingDirectory.exists())
            return inWorkingDirectory;
    }
    return QFileInfo(QDir::current().absoluteFilePath(file));
}

// A scheme of one letter is not taken for one: on a path such as "C:/x" it is a drive.
bool hasUrlScheme(const QUrl& url) {
    return url.isValid() && url.scheme().size() > 1;
}

} // namespace

bool shellOpenNative(const ShellOpenCall& call) {
    // A bare name is a program only when PATH has it, as a shell would find it; a name
    // with a "/" is a path, never looked up on PATH.
    QFileInfo local;
    if (!call.file.contains(u'/')) {
        const QString found = QStandardPaths::findExecutable(call.file);
        if (!found.isEmpty() && isProgram(QFileInfo(found)))
            return QProcess::startDetached(found, call.arguments, call.workingDirectory);
        local = resolveLocal(call.file, call.workingDirectory);
    } else {
        local = resolveLocal(call.file, call.workingDirectory);
        if (isProgram(local)) {
            return QProcess::startDetached(local.absoluteFilePath(), call.arguments,
                                           call.workingDirectory);
        }
    }

    // Documents, folders and addresses go to the desktop, which picks what opens them.
    if (local.exists())
        return QDesktopServices::openUrl(QUrl::fromLocalFile(local.absoluteFilePath()));
    const QUrl url(call.file);
    if (hasUrlScheme(url))
        return QDesktopServices::openUrl(url);
    return false;
}
