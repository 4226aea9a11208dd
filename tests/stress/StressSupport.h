#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

inline void startStoreWriter(QProcess& process, const QStringList& arguments) {
    process.start(QStringLiteral(STORE_WRITER), arguments);
    ASSERT_TRUE(process.waitForStarted(10000)) << process.errorString().toStdString();
}

// The complete lines the process has printed since the last call.
inline QStringList newLines(QProcess& process) {
    QStringList lines;
    while (process.canReadLine())
        lines.append(QString::fromUtf8(process.readLine()).trimmed());
    return lines;
}

// Waits until the process has printed at least `count` lines in all, collecting them into
// `lines`; false when it printed nothing new for `timeoutMs`.
inline bool waitForLines(QProcess& process, QStringList& lines, qsizetype count,
                         int timeoutMs = 15000) {
    lines += newLines(process);
    while (lines.size() < count) {
        if (!process.waitForReadyRead(timeoutMs))
            return false;
        lines += newLines(process);
    }
    return true;
}

// Waits for the process to end on its own with exit code 0, adding what it printed to `lines`.
// The writers run for most of a minute under Wine when the machine is busy, and more on a
// slower one; the limit only stops a hung writer from hanging the test.
inline void waitForExit(QProcess& process, QStringList& lines, int timeoutMs = 300000) {
    const bool finished = process.waitForFinished(timeoutMs);
    lines += newLines(process);
    ASSERT_TRUE(finished) << "still running";
    ASSERT_EQ(process.exitStatus(), QProcess::NormalExit);
    // The last lines say what went wrong; a reader prints thousands before them.
    ASSERT_EQ(process.exitCode(), 0)
        << process.readAllStandardError().toStdString()
        << lines.mid(std::max<qsizetype>(0, lines.size() - 3)).join(u'\n').toStdString();
}
