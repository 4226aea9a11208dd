#pragma once

#include "Sandbox.h"
#include "X11Session.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One X server and one Wine prefix for the whole test program: preparing a prefix takes
// ten seconds or more, starting a program in a prepared one a second or two. Made before
// the first test and taken down after the last.
namespace wine {

// Why the tests cannot run (no Windows build named, no X server, no prefix); empty when
// they can.
QString problem();
X11Session& session();

// The Windows build's files, from TARNELLO_WINDOWS_BUILD.
QString tarnelloExe();
QString recorderExe();
QString desktopKeeperExe();

// The path by which Windows programs in the prefix know a file of ours.
QString windowsPath(const QString& unixPath);

// The values of a registry key as "Name: TYPE data", sorted by name; none when the key is
// not there.
std::optional<QStringList> registryKey(const QString& key);

// The Linux processes whose command line contains all of `parts`.
QList<qint64> processesWith(const QStringList& parts);
// Whether a process whose command line contains all of `parts` is running. Wine gives a
// Windows process the command line it was started with, its program's path first.
bool runs(const QStringList& parts);

} // namespace wine
