#include "X11Session.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <unistd.h>

X11Session::X11Session() : m_xvfb(std::make_unique<QProcess>()) {
    int fds[2];
    if (pipe(fds) != 0)
        return;
    m_xvfb->setProgram("Xvfb");
    m_xvfb->setArguments({"-displayfd", QString::number(fds[1]), "-screen", "0", "1280x1024x24",
                          "-nolisten", "tcp", "-noreset"});
    m_xvfb->setChildProcessModifier([fd = fds[0]] { ::close(fd); });
    m_xvfb->start();
    ::close(fds[1]);
    QByteArray number;
    char c;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000 && ::read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(fds[0]);
    if (number.isEmpty())
        return;
    m_display = ":" + QString::fromLatin1(number);
    m_windowManager = std::make_unique<QProcess>();
    m_windowManager->setProcessEnvironment(environment());
    // Openbox runs its startup command once it manages windows; a window mapped before
    // that may never be shown.
    const QString ready = m_runtimeDir.filePath("wm-ready");
    m_windowManager->start("openbox", {"--sm-disable", "--startup", "touch '" + ready + "'"});
    if (!waitFor([&] { return QFile::exists(ready); }))
        m_display.clear();
}

X11Session::~X11Session() {
    for (QProcess* p : {m_windowManager.get(), m_xvfb.get()}) {
        if (p && p->state() != QProcess::NotRunning) {
            p->terminate();
            if (!p->waitForFinished(3000))
                p->kill();
            p->waitForFinished(3000);
        }
    }
}

QProcessEnvironment X11Session::environment() const {
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", m_display);
    env.insert("XDG_RUNTIME_DIR", m_runtimeDir.path());
    env.remove("QT_QPA_PLATFORM");
    env.remove("WAYLAND_DISPLAY");
    env.insert(m_variables);
    return env;
}

void X11Session::setVariable(const QString& name, const QString& value) {
    m_variables.insert(name, value);
}

QString X11Session::run(const QString& program, const QStringList& arguments, int* exitCode) const {
    return QString::fromUtf8(output(program, arguments, exitCode)).trimmed();
}

QStringList X11Session::windowsNamed(const QString& name) const {
    return xdotool({"search", "--onlyvisible", "--name", name}).split('\n', Qt::SkipEmptyParts);
}

QStringList X11Session::windowsOfPid(qint64 pid) const {
    return xdotool({"search", "--onlyvisible", "--pid", QString::number(pid)})
        .split('\n', Qt::SkipEmptyParts);
}

QString X11Session::waitForWindowNamed(const QString& name, int timeoutMs) const {
    QStringList windows;
    waitFor([&] { return !(windows = windowsNamed(name)).isEmpty(); }, timeoutMs);
    return windows.value(0);
}

bool X11Session::closeWindow(const QString& window) const {
    // On a busy machine the window manager may take the key before the window has the
    // keyboard, and the key closes nothing; it is pressed again while the window is there.
    return waitFor([&] {
        xdotool({"windowactivate", "--sync", window});
        xdotool({"key", "--clearmodifiers", "alt+F4"});
        return waitFor([&] { return !isViewable(window); }, 3000);
    });
}

bool X11Session::isViewable(const QString& window) const {
    return run("xwininfo", {"-id", window}).contains("Map State: IsViewable");
}

void X11Session::clickAt(const QString& window, int x, int y) const {
    xdotool({"mousemove", "--window", window, QString::number(x), QString::number(y)});
    xdotool({"click", "1"});
}

bool X11Session::answerDialog(const QString& title, const QString& text) const {
    const QString dialog = waitForWindowNamed(title);
    if (dialog.isEmpty())
        return false;
    xdotool({"windowactivate", "--sync", dialog});
    xdotool({"type", "--delay", "20", text});
    xdotool({"key", "Return"});
    return waitFor([&] { return windowsNamed(title).isEmpty(); });
}

bool X11Session::answer(const QString& title, const QString& key) const {
    const QString window = waitForWindowNamed(title);
    if (window.isEmpty())
        return false;
    return waitFor([&] {
        xdotool({"windowactivate", "--sync", window});
        xdotool({"key", key});
        return waitFor([&] { return windowsNamed(title).isEmpty(); }, 1000);
    });
}
