#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// What SafeFile does differently on each platform. Each platform file defines these.

// The whole content, or nothing when the file is missing or cannot be read. A reader must
// never stop a writer from replacing the file.
std::optional<QByteArray> readFileNative(const QString& path);

// Replaces the file `target` (no link) by `content` atomically: a new file in the same
// directory, flushed to disk, takes the old one's place with the old one's mode bits
// (POSIX) or attributes (Windows). False when the file is unchanged.
bool replaceFileNative(const QString& target, const QByteArray& content);
