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
    // Sets a variable for every program started in this session from now on.
    void setVariable(const QString& name, const QString& value);

    // Runs xdotool (or another X client) and returns its standard output, trimmed; the exit
    // code goes to `exitCode` when asked for, -1 when the program crashed or hung.
    QString run(const QString& program, const QStringList& arguments,
                int* exitCode = nullptr) const;
    QString xdotool(const QStringList& arguments) const { return run("xdotool", arguments); }
    // Ids of the mapped windows whose title matches `name`, or of the process `pid`.
    QStringList windowsNamed(const QString& name) const;
    QStringList windowsOfPid(qint64 pid) const;
    // The first mapped window whose title matches `name`; empty when none came in time.
    QString waitForWindowNamed(const QString& name, int timeoutMs = 20000) const;
    // Asks the window to close, as its close box or Alt+F4 does.
    void closeWindow(const QString& window) const;
    // Clicks at (x, y) in the window's own coordinates.
    void clickAt(const QString& window, int x, int y) const;
    // Types `text` into the dialog titled `title` and confirms it; false when the dialog
    // did not come or did not close.
    bool answerDialog(const QString& title, const QString& text) const;
    // Waits for a window titled `title`, then presses `key` in it until it has gone.
    bool answer(const QString& title, const QString& key) const;
    // Waits until `condition` holds, polling; false when `timeoutMs` passed first.
    static bool waitFor(const std::function<bool()>& condition, int timeoutMs = 20000);

private:
    std::unique_ptr<QProcess> m_xvfb;
    std::unique_ptr<QProcess> m_windowManager;
    QTemporaryDir m_runtimeDir;
    QString m_display;
    QProcessEnvironment m_variables;
};

// The program copied into a temporary directory with its own entry file and data home,
// so that tests never touch the user's files.
class Sandbox {
public:
    // The Linux build's own program, started directly.
    explicit Sandbox(const X11Session& session);
    // `program` copied into the sandbox under its own name and started through `launcher`
    // (such as {"wine"}), which gets the copy's path as its first argument.
    Sandbox(const X11Session& session, const QString& program, const QStringList& launcher);
    ~Sandbox();
    QString dir() const { return m_dir.path(); }
    QString entryFile() const { return m_dir.filePath("Executables.ini"); }
    QString dataHome() const { return m_dir.filePath("data"); }
    QString registryFile() const { return dataHome() + "/tarnello/registry.reg"; }
    QString executable() const { return m_executable; }
    void writeEntryFile(const QByteArray& content) const;

    // Starts the program; the process lives until finish() or the sandbox ends.
    QProcess& start(const QStringList& arguments);
    // Waits for the program to end; -1 when it did not end in time (it is then killed).
    int finish(int timeoutMs = 20000);

private:
    const X11Session& m_session;
    QTemporaryDir m_dir;
    QString m_executable;
    QStringList m_launcher;
    QProcess m_process;
};

QByteArray readFile(const QString& path);
