#include "Sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

Sandbox::Sandbox(const Desktop& desktop) : Sandbox(desktop, TARNELLO_EXE, {}) {}

Sandbox::Sandbox(const Desktop& desktop, const QString& program, const QStringList& launcher)
    : m_desktop(desktop), m_executable(m_dir.filePath(QFileInfo(program).fileName())),
      m_launcher(launcher) {
    QFile::copy(program, m_executable);
    QDir().mkpath(dataHome());
}

Sandbox::~Sandbox() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

void Sandbox::writeEntryFile(const QByteArray& content) const {
    QFile file(entryFile());
    file.open(QIODevice::WriteOnly);
    file.write(content);
}

QProcess& Sandbox::start(const QStringList& arguments) {
    auto env = m_desktop.environment();
    env.insert("XDG_DATA_HOME", dataHome());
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

int Sandbox::finish(int timeoutMs) {
    if (!m_process.waitForFinished(timeoutMs)) {
        m_process.kill();
        m_process.waitForFinished(3000);
        return -1;
    }
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
