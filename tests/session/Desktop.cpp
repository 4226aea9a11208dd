/*
 * Runs programs to completion while blocking the caller, and polls for conditions. Desktop::output
 * and packageVersion both go through runProgram and its ten-second limit, the first with the
 * session's environment, the second with the test process's own.
 */
#include "Desktop.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

QByteArray runProgram(const QString& program, const QStringList& arguments,
                      const QProcessEnvironment& environment, int* exitCode) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(10000)) {
        process.kill();
        // Gives the killed process time to end, so that it is not still running when `process` is
        // destroyed.
        process.waitForFinished(3000);
    }
    // Failing to start, crashing and being killed all leave an error behind.
    if (exitCode)
        *exitCode = process.error() == QProcess::UnknownError ? process.exitCode() : -1;
    return process.readAllStandardOutput();
}

QVersionNumber packageVersion(const QString& package) {
    const QString version =
        QString::fromUtf8(runProgram("dpkg-query", {"-W", "-f", "${Version}", package},
                                     QProcessEnvironment::systemEnvironment()));
    // The part after the epoch, up to what is Debian's.
    return QVersionNumber::fromString(version.section(':', -1));
}

QByteArray Desktop::output(const QString& program, const QStringList& arguments,
                           int* exitCode) const {
    return runProgram(program, arguments, environment(), exitCode);
}

// The condition is tested before the clock, so it is tried at least once even with a timeout of 0.
// The sleep between tries runs no event loop, so a condition that needs this thread's events must
// process them itself.
bool Desktop::waitFor(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(50);
    }
    return true;
}
