#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

// What the probe (probe/CommandLineProbe.cpp) printed about its own arguments.
struct ProbeReport {
    QString executable;    // ParamStr(0)
    QStringList arguments; // ParamStr(1) .. ParamStr(ParamCount)
    QString pastTheLast;   // ParamStr(ParamCount + 1)
};

// Waits for a started probe and reads its report; fails the test when it has none.
inline ::testing::AssertionResult readProbeReport(QProcess& probe, ProbeReport& report) {
    // Generous: the tests start all probes at once, and under emulation on a busy machine
    // the last of them may take minutes. The limit only stops a hung probe.
    if (!probe.waitForFinished(300000))
        return ::testing::AssertionFailure() << "the probe did not end";
    if (probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return ::testing::AssertionFailure()
               << "the probe failed: " << probe.readAllStandardError().toStdString();
    QList<QByteArray> lines = probe.readAllStandardOutput().split('\n');
    if (lines.size() < 3)
        return ::testing::AssertionFailure() << "the probe printed too little";
    bool number = false;
    const int count = lines[0].trimmed().toInt(&number);
    if (!number || count < 0 || lines.size() < count + 3)
        return ::testing::AssertionFailure() << "the probe's report is cut short";
    const auto text = [&](int line) {
        return QString::fromUtf8(QByteArray::fromPercentEncoding(lines[line].trimmed()));
    };
    report.executable = text(1);
    report.arguments.clear();
    for (int i = 1; i <= count; ++i)
        report.arguments.append(text(1 + i));
    report.pastTheLast = text(count + 2);
    return ::testing::AssertionSuccess();
}
