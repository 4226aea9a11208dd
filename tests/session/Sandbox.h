#pragma once

#include "Desktop.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The program copied into a temporary directory with its own entry file and data home,
// so that tests never touch the user's files.
class Sandbox {
public:
    // The Linux build's own program, started directly.
    explicit Sandbox(const Desktop& desktop);
    // `program` copied into the sandbox under its own name and started through `launcher`
    // (such as {"wine"}), which gets the copy's path as its first argument.
    Sandbox(const Desktop& desktop, const QString& program, const QStringList& launcher);
    ~Sandbox();
    QString dir() const { return m_dir.path(); }
    QString entryFile() const { return m_dir.filePath("Executables.ini"); }
    QString dataHome() const { return m_dir.filePath("data"); }
    QString registryFile() const { return dataHome() + "/tarnello/registry.reg"; }
    // The user's config folder, where the lists go when the program may not write beside
    // itself.
    QString configHome() const { return m_dir.filePath("config"); }
    QString usersEntryFile() const { return configHome() + "/tarnello/Executables.ini"; }
    QString executable() const { return m_executable; }
    // The link that starts the Linux program as the resident instance.
    QString residentLink() const { return m_dir.filePath("tarnello-resident"); }
    void writeEntryFile(const QByteArray& content) const;

    // A program for entries to start: a script in "bin dir" of the sandbox that writes its
    // working directory and its arguments, one "[argument]" a line, to recordFile().
    QString recorder() const { return m_dir.filePath("bin dir/rec.sh"); }
    QString recordFile() const { return m_dir.filePath("record.txt"); }
    bool installRecorder() const;
    // What the recorder wrote, waiting up to `timeoutMs` for it; empty when it never ran.
    QString recorded(int timeoutMs = 5000) const;

    // Starts the program; the process lives until finish() or the sandbox ends.
    QProcess& start(const QStringList& arguments);
    // Waits for the program to end; -1 when it did not end in time (it is then killed).
    int finish(int timeoutMs = 20000);

private:
    const Desktop& m_desktop;
    QTemporaryDir m_dir;
    QString m_executable;
    QStringList m_launcher;
    QProcess m_process;
};

QByteArray readFile(const QString& path);
