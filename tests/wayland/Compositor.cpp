#include "Compositor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <csignal>
#include <unistd.h>

namespace {

// The process group of a process, from /proc; 0 when it has ended.
qint64 groupOf(const QString& pid, QString* name = nullptr) {
    QFile stat("/proc/" + pid + "/stat");
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // "PID (NAME) STATE PPID PGRP ...", where NAME may hold spaces and parentheses.
    const qsizetype open = line.indexOf('(');
    const qsizetype close = line.lastIndexOf(')');
    if (open < 0 || close < open)
        return 0;
    if (name)
        *name = QString::fromUtf8(line.mid(open + 1, close - open - 1));
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    return fields.size() > 2 && fields[0] != "Z" ? fields[2].toLongLong() : 0;
}

QStringList membersOf(qint64 group) {
    QStringList members;
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (pid.front().isDigit() && groupOf(pid) == group)
            members.append(pid);
    return members;
}

// The members of `group` whose program is named `name`.
QStringList membersNamed(qint64 group, const QString& name) {
    QStringList named;
    for (const QString& pid : membersOf(group)) {
        QString each;
        groupOf(pid, &each);
        if (each == name)
            named.append(pid);
    }
    return named;
}

// What a lock file of an X display holds: the number of the process that serves it.
QString lockHolder(const QString& lock) {
    QFile file(lock);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.read(32)).trimmed()
                                          : QString();
}

// The X displays whose lock file in /tmp names a member of `group`. The compositors make
// XWayland's lock and socket themselves and remove them as they end, but not when killed,
// and wlroots 0.15 keeps the lock and socket of a display whose abstract socket another
// server holds while it goes on to the next number.
QStringList xDisplaysOf(qint64 group) {
    QStringList displays;
    const QStringList locks =
        QDir("/tmp").entryList({".X*-lock"}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& lock : locks)
        if (groupOf(lockHolder("/tmp/" + lock)) == group)
            displays.append(lock.mid(2, lock.size() - 7));
    return displays;
}

// Removes the lock file and socket of the X display `display` whose holder has ended; a
// display taken meanwhile by a server of another user or with another number stays.
void removeXDisplay(const QString& display) {
    const QString lock = "/tmp/.X" + display + "-lock";
    const QString holder = lockHolder(lock);
    // A holder that has ended may stay a zombie for a while, which groupOf does not count.
    if (holder.isEmpty() || groupOf(holder) != 0)
        return;
    const QFileInfo socket("/tmp/.X11-unix/X" + display);
    if (socket.exists() && socket.ownerId() == QFileInfo(lock).ownerId())
        QFile::remove(socket.filePath());
    QFile::remove(lock);
}

} // namespace

void ProcessGroup::start(const QStringList& command, const QString& log) {
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(log);
    m_process.setChildProcessModifier([] { setsid(); });
    m_process.start(command.value(0), command.mid(1));
    m_id = m_process.waitForStarted(10000) ? m_process.processId() : 0;
}

QStringList ProcessGroup::member(const QString& name) const {
    for (const QString& pid : membersNamed(m_id, name)) {
        QFile file("/proc/" + pid + "/cmdline");
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QStringList arguments;
        for (const QByteArray& argument : file.readAll().split('\0'))
            if (!argument.isEmpty())
                arguments.append(QString::fromLocal8Bit(argument));
        return arguments;
    }
    return {};
}

int ProcessGroup::count(const QString& name) const {
    return static_cast<int>(membersNamed(m_id, name).size());
}

void ProcessGroup::stop() {
    if (m_id <= 0)
        return;
    const QStringList xDisplays = xDisplaysOf(m_id);
    // The group's leader stays unreaped until QProcess has seen it end, so its number
    // cannot yet belong to anything else.
    if (m_process.state() != QProcess::NotRunning) {
        kill(-pid_t(m_id), SIGTERM);
        m_process.waitForFinished(5000);
    }
    // What ignored the request ends now. A group with members keeps its number.
    for (int tries = 0; tries < 50 && !membersOf(m_id).isEmpty(); ++tries) {
        kill(-pid_t(m_id), SIGKILL);
        QThread::msleep(50);
    }
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
    for (const QString& display : xDisplays)
        removeXDisplay(display);
    m_id = 0;
}
