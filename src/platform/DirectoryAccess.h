#pragma once

#include <QString>

// Whether the user may create files in the directory, which is what replacing a file there
// by rename needs. On POSIX a directory whose owner has no write bit counts as closed for
// root too, as a read-only entry file does.
bool mayCreateFilesIn(const QString& directory);
