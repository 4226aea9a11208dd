#pragma once

#include <QString>

// Registers the program in the system's list of installed programs (remove = false), or
// removes that registration with everything below it (remove = true; never raises).
// Raises ERegistryException naming the value that could not be written.
void SetUninstallEntry(const QString& displayName, const QString& uninstallCommand, bool remove,
                       const QString& keyName);

// What the system runs to uninstall the executable at `executablePath`.
inline QString uninstallCommand(const QString& executablePath) {
    return u'"' + executablePath + QStringLiteral("\" /uninstall");
}

// The registry key below which installed programs are listed.
inline const QString UninstallKey =
    QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
