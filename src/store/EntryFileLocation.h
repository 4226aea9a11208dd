#pragma once

#include <QString>

// Where the entry file of a run is. Beside the executable wherever the user may write
// there; otherwise each user has a copy of their own, which the first write makes from the
// list beside the executable, so that an administrator's list is where every user starts.
struct EntryFileLocation {
    // Read once it exists; every write goes here.
    QString file;
    // Read while `file` is missing: the list beside the executable of a program whose
    // users keep their own. Empty when `file` is that list itself.
    QString fallback;

    bool isUsersOwn() const { return !fallback.isEmpty(); }
    bool operator==(const EntryFileLocation&) const = default;
};

// The rule: a program built as installed for everyone (the system's package) never writes
// beside itself, not even for root; any other build writes there when the user may.
EntryFileLocation chooseEntryFile(const QString& besideFile, const QString& usersFile,
                                  bool installedForEveryone, bool mayWriteBeside);

// The rule for this build and the user who runs it, for the executable at `executablePath`.
EntryFileLocation entryFileLocation(const QString& executablePath);
