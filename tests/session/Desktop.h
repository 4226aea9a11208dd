#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QVersionNumber>
#include <functional>

// Runs `program` with `environment` and returns its standard output; the exit code goes to
// `exitCode` when asked for, -1 when the program failed to start, crashed or hung.
QByteArray runProgram(const QString& program, const QStringList& arguments,
                      const QProcessEnvironment& environment, int* exitCode = nullptr);

// The installed version of the Debian package `package` ("4:6.3.6-1" gives 6.3.6), for
// programs that cannot tell their own without a display to run on; null when it is not there.
QVersionNumber packageVersion(const QString& package);

// A desktop session that the whole-program tests start programs in.
class Desktop {
public:
    virtual ~Desktop() = default;
    // The environment of every program started in the session.
    virtual QProcessEnvironment environment() const = 0;

    // Runs a program of the session and returns its standard output; the exit code goes to
    // `exitCode` when asked for, -1 when the program crashed or hung.
    QByteArray output(const QString& program, const QStringList& arguments,
                      int* exitCode = nullptr) const;
    // Waits until `condition` holds, polling; false when `timeoutMs` passed first.
    static bool waitFor(const std::function<bool()>& condition, int timeoutMs = 20000);
};
