#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// Storage that never leaves a torn file behind: a write goes to a temporary file in the
// same directory and replaces the old one by rename, so readers see the old or the new
// content and nothing in between. Read-modify-write runs under an advisory lock beside
// the file so that two processes writing at once lose neither change.
namespace SafeFile {

// The whole content, or nothing when the file is missing or cannot be read.
std::optional<QByteArray> read(const QString& path);

// True when the file may be replaced: a file whose owner has no write bit counts as
// read-only even for root, and a missing file needs a writable directory.
bool isWritable(const QString& path);

// Under the lock, reads the current content (nothing when missing) and hands it to
// `change`; when `change` returns new content, the file is replaced by it atomically.
// A symbolic link stays a link and its target is rewritten. Returns false when the file
// could not be written; the file is then unchanged. Returning nothing from `change`
// writes nothing and counts as success.
bool update(const QString& path,
            const std::function<std::optional<QByteArray>(const std::optional<QByteArray>&)>& change);

// Removes the file; false when it was there and could not be removed.
bool remove(const QString& path);

} // namespace SafeFile
