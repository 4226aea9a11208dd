#pragma once

#include "Desktop.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>

// A process and everything it starts, in a process group of its own, so that a compositor
// ends with its XWayland, its buses and its helpers, whoever they run as.
class ProcessGroup {
public:
    ProcessGroup() = default;
    ProcessGroup(const ProcessGroup&) = delete;
    ProcessGroup& operator=(const ProcessGroup&) = delete;
    ~ProcessGroup() { stop(); }
    // Starts `command` with its output going to `log`.
    void start(const QStringList& command, const QString& log);
    bool running() const { return m_process.state() == QProcess::Running; }
    qint64 id() const { return m_id; }
    // The first program of the group whose name is `name`, as its command line.
    QStringList member(const QString& name) const;
    // How many programs of the group have the name `name`.
    int count(const QString& name) const;
    void stop();

private:
    QProcess m_process;
    qint64 m_id = 0;
};

// What a compositor needs from the session it runs in.
struct CompositorSetup {
    // Each screen's place in the layout, left to right.
    QList<QRect> screens;
    bool pointer = true;
    // The compositor's own directory (its XDG_RUNTIME_DIR, with its HOME inside), which its
    // user owns.
    QString runtimeDir;
    // What runs a program as the compositor's user: empty when that is the tests' own.
    QStringList asUser;
    QString user;
};

// One headless compositor with XWayland and some way to put input into it and to take
// pictures of its screens. Every answer is empty when the thing worked, else what failed.
class Compositor {
public:
    virtual ~Compositor() = default;
    virtual QString start(const CompositorSetup& setup) = 0;

    // The variables that a program needs to reach the compositor and its X server.
    virtual QProcessEnvironment environment() const = 0;
    // Whether the seat has a pointer device now.
    virtual bool hasPointer() const = 0;

    virtual QString movePointer(QPoint to) = 0;
    virtual QString click(Qt::MouseButton button) = 0;
    // Presses and releases each key in turn; keys by their X names ("b", "Escape", "Down").
    virtual QString press(const QStringList& keys) = 0;
    // All screens side by side.
    virtual QImage screenshot() = 0;
    // Where the screens change by themselves, or with whichever program has the keyboard.
    virtual QList<QRect> restlessAreas() const { return {}; }
    // Whether the pointer's own picture is part of a screenshot.
    virtual bool screenshotsShowThePointer() const { return false; }

    // sway's tree of windows and its commands, for the tests that need them.
    virtual QRect windowNamed(const QString&) const { return {}; }
    virtual bool command(const QString&) const { return false; }
};

std::unique_ptr<Compositor> makeSway();
std::unique_ptr<Compositor> makeGnomeShell();
std::unique_ptr<Compositor> makeKwin();
std::unique_ptr<Compositor> makeLabwc();
