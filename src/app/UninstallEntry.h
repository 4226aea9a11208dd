#pragma once

#include <QString>
#include <memory>
#include <vector>

class Registry;

// Registers the program in the system's list of installed programs (remove = false), or
// removes that registration with everything below it (remove = true; never raises).
// Raises ERegistryException naming the value that could not be written.
void SetUninstallEntry(const QString& displayName, const QString& uninstallCommand, bool remove,
                       const QString& keyName);

// The same over the given hives (Registry::hives() above): the entry is written into the
// first hive that takes its display name, and removed from all of them.
void SetUninstallEntry(const std::vector<std::unique_ptr<Registry>>& hives,
                       const QString& displayName, const QString& uninstallCommand, bool remove,
                       const QString& keyName);

// What the system runs to uninstall the executable at `executablePath`.
inline QString uninstallCommand(const QString& executablePath) {
    return u'"' + executablePath + QStringLiteral("\" /uninstall");
}

// The registry key below which installed programs are listed.
inline const QString UninstallKey =
    QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
