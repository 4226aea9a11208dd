#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

// A private X server with a window manager, for running the built program as a person
// would meet it. Xvfb picks a free display itself, so tests may run in parallel.
class X11Session {
public:
    X11Session();
    ~X11Session();
    bool ok() const { return !m_display.isEmpty(); }
    const QString& display() const { return m_display; }
    QProcessEnvironment environment() const;

    // Runs xdotool (or another X client) and returns its standard output, trimmed.
    QString run(const QString& program, const QStringList& arguments) const;
    QString xdotool(const QStringList& arguments) const { return run("xdotool", arguments); }
    // Ids of the mapped windows whose title matches `name`, or of the process `pid`.
    QStringList windowsNamed(const QString& name) const;
    QStringList windowsOfPid(qint64 pid) const;
    // Asks the window to close, as its close box or Alt+F4 does.
    void closeWindow(const QString& window) const;
    // Waits until `condition` holds, polling; false when `timeoutMs` passed first.
    static bool waitFor(const std::function<bool()>& condition, int timeoutMs = 20000);

private:
    std::unique_ptr<QProcess> m_xvfb;
    std::unique_ptr<QProcess> m_windowManager;
    QTemporaryDir m_runtimeDir;
    QString m_display;
};

// The program copied into a temporary directory with its own entry file and data home,
// so that tests never touch the user's files.
class Sandbox {
public:
    explicit Sandbox(const X11Session& session);
    ~Sandbox();
    QString dir() const { return m_dir.path(); }
    QString entryFile() const { return m_dir.filePath("Executables.ini"); }
    QString dataHome() const { return m_dir.filePath("data"); }
    QString registryFile() const { return dataHome() + "/tarnello/registry.reg"; }
    QString executable() const { return m_dir.filePath("tarnello"); }
    void writeEntryFile(const QByteArray& content) const;

    // Starts the program; the process lives until finish() or the sandbox ends.
    QProcess& start(const QStringList& arguments);
    // Waits for the program to end; -1 when it did not end in time (it is then killed).
    int finish(int timeoutMs = 20000);

private:
    const X11Session& m_session;
    QTemporaryDir m_dir;
    QProcess m_process;
};

QByteArray readFile(const QString& path);
