#include "Sandbox.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

Sandbox::Sandbox(const Desktop& desktop) : Sandbox(desktop, TARNELLO_EXE, {}) {}

Sandbox::Sandbox(const Desktop& desktop, const QString& program, const QStringList& launcher)
    : m_desktop(desktop), m_executable(m_dir.filePath(QFileInfo(program).fileName())),
      m_launcher(launcher) {
    QFile::copy(program, m_executable);
    // The Linux program keeps its Qt part in a library beside it, and is the resident
    // instance when started through a link named for it.
    const QFileInfo qtPart(QFileInfo(program).dir(), "libtarnello-qt.so");
    if (qtPart.exists()) {
        QFile::copy(qtPart.filePath(), m_dir.filePath(qtPart.fileName()));
        QFile::link(QFileInfo(program).fileName(), residentLink());
    }
    QDir().mkpath(dataHome());
    QDir().mkpath(configHome());
}

Sandbox::~Sandbox() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

void Sandbox::writeEntryFile(const QByteArray& content) const {
    QFile file(entryFile());
    // Every test that writes the list goes on to check what the program made of it; without
    // the list those checks would fail for the wrong reason, or pass for it.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.flush())
        qFatal("cannot write %s: %s", qPrintable(file.fileName()), qPrintable(file.errorString()));
}

QProcess& Sandbox::start(const QStringList& arguments) {
    auto env = m_desktop.environment();
    env.insert("XDG_DATA_HOME", dataHome());
    env.insert("XDG_CONFIG_HOME", configHome());
    m_process.setProcessEnvironment(env);
    m_process.setWorkingDirectory(dir());
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    if (m_launcher.isEmpty())
        m_process.start(executable(), arguments);
    else
        m_process.start(m_launcher.first(),
                        m_launcher.mid(1) + QStringList{executable()} + arguments);
    m_process.waitForStarted(10000);
    return m_process;
}

// A crash gives -1 as well, so -1 does not always mean a timeout.
int Sandbox::finish(int timeoutMs) {
    if (!m_process.waitForFinished(timeoutMs)) {
        m_process.kill();
        m_process.waitForFinished(3000);
        return -1;
    }
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

bool Sandbox::installRecorder() const {
    QDir(dir()).mkpath("bin dir");
    QFile script(recorder());
    if (!script.open(QIODevice::WriteOnly))
        return false;
    const QByteArray record = recordFile().toUtf8();
    // Written under another name first, so that a reader never sees half a record.
    script.write("#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } > \"" +
                 record + ".tmp\"\nmv \"" + record + ".tmp\" \"" + record + "\"\n");
    script.close();
    return script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
}

// The script's final mv makes the record appear complete, so its existence is enough to stop
// waiting. If it never appears, readFile() cannot open it and gives empty bytes.
QString Sandbox::recorded(int timeoutMs) const {
    QElapsedTimer timer;
    timer.start();
    while (!QFileInfo::exists(recordFile()) && timer.elapsed() < timeoutMs)
        QThread::msleep(50);
    return QString::fromUtf8(readFile(recordFile()));
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
