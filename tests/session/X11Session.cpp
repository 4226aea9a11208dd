#include "X11Session.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <algorithm>
#include <cstdlib>
#include <unistd.h>
#include <vector>

X11Session::X11Session() : m_xvfb(std::make_unique<QProcess>()) {
    int fds[2];
    if (pipe(fds) != 0)
        return;
    m_xvfb->setProgram("Xvfb");
    m_xvfb->setArguments({"-displayfd", QString::number(fds[1]), "-screen", "0", "1280x1024x24",
                          "-nolisten", "tcp", "-noreset"});
    // Xvfb writes its display number and a newline to the write end it inherits. The child drops
    // the read end, and the parent its write end after the start, so that read() meets end of file
    // rather than blocking if Xvfb exits early.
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
    // The window manager is a client of Xvfb and goes first, while its display still exists.
    for (QProcess* p : {m_windowManager.get(), m_xvfb.get()}) {
        if (p && p->state() != QProcess::NotRunning) {
            p->terminate();
            if (!p->waitForFinished(3000))
                p->kill();
            p->waitForFinished(3000);
        }
    }
}

namespace {

// Whether the locale that `env` sets reads text as UTF-8.
bool readsUtf8(const QProcessEnvironment& env) {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const QString locale = env.value(QString::fromLatin1(name));
        if (!locale.isEmpty())
            return locale.contains(QLatin1String("UTF-8"), Qt::CaseInsensitive) ||
                   locale.contains(QLatin1String("utf8"), Qt::CaseInsensitive);
    }
    return false;
}

} // namespace

QProcessEnvironment X11Session::environment() const {
    auto env = QProcessEnvironment::systemEnvironment();
    // xdotool finds and types the windows' German titles only in a UTF-8 locale, which a bare
    // environment (a chroot, a CI runner, su -) may not set; every Debian system has C.UTF-8.
    if (!readsUtf8(env))
        env.insert("LC_ALL", "C.UTF-8");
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

// Not xdotool's "key": given Shift+F10 where the function keys' type names Alt among its
// modifiers (xkb-data 2.48), xdotool 3.2016 pressed Alt with them.
bool X11Session::pressChord(const QString& chord) const {
    Display* display = XOpenDisplay(m_display.toLocal8Bit().constData());
    if (!display)
        return false;
    std::vector<unsigned int> keys;
    for (const QString& part : chord.split('+')) {
        const QString name = part == "shift"  ? "Shift_L"
                             : part == "ctrl" ? "Control_L"
                             : part == "alt"  ? "Alt_L"
                                              : part;
        const KeySym symbol = XStringToKeysym(name.toLatin1().constData());
        const KeyCode key = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
        if (!key) {
            XCloseDisplay(display);
            return false;
        }
        keys.push_back(key);
    }
    for (const unsigned int key : keys)
        XTestFakeKeyEvent(display, key, True, CurrentTime);
    for (auto key = keys.rbegin(); key != keys.rend(); ++key)
        XTestFakeKeyEvent(display, *key, False, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
    return true;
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
    // value(0) of an empty list is an empty string, which callers take as no window.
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

QPoint X11Session::pointer() const {
    // "X=12\nY=34\nSCREEN=0\nWINDOW=…"
    QPoint at;
    for (const QString& line : xdotool({"getmouselocation", "--shell"}).split('\n')) {
        if (line.startsWith("X="))
            at.setX(line.mid(2).toInt());
        else if (line.startsWith("Y="))
            at.setY(line.mid(2).toInt());
    }
    return at;
}

void X11Session::moveLikeAMouse(QPoint to) const {
    // A mouse moved at an everyday pace reports a few pixels at a time, some 125 times a
    // second; one xdotool run sends the whole way, paced like that.
    constexpr int stepPixels = 3;
    const QPoint from = pointer();
    const QPoint way = to - from;
    const int steps =
        std::max(1, (std::max(std::abs(way.x()), std::abs(way.y())) + stepPixels - 1) / stepPixels);
    QStringList arguments;
    for (int i = 1; i <= steps; ++i) {
        if (i > 1)
            arguments << "sleep"
                      << "0.008";
        const QPoint at(from.x() + way.x() * i / steps, from.y() + way.y() * i / steps);
        arguments << "mousemove" << QString::number(at.x()) << QString::number(at.y());
    }
    xdotool(arguments);
}

bool X11Session::clickMenuItem(const QString& menu, QPoint item, int otherItemY) const {
    const QStringList position = QRegularExpression("Position: (-?\\d+),(-?\\d+)")
                                     .match(xdotool({"getwindowgeometry", menu}))
                                     .capturedTexts();
    if (position.size() != 3)
        return false;
    const QPoint target = QPoint(position[1].toInt(), position[2].toInt()) + item;
    moveLikeAMouse(target);
    // A menu that opened before its program saw the pointer anywhere (a launcher started by a
    // hot key) takes the pointer as moved only after several motions inside it, which a
    // mouse gives by the dozen before it comes to rest, however briefly. A program that is
    // busy may also fold a run of motions into one. So the pointer wobbles by a pixel on
    // the item, as a resting hand does, until the menu shows it highlighted; only then is
    // the click sent, as a person clicks once they see the item lit.
    int wobble = 1;
    const bool lit = waitFor([&] {
        const QImage image = windowImage(menu);
        // The item's right end, clear of its text: the highlight covers the whole row.
        const int x = image.width() - 6;
        if (x > 0 && item.y() < image.height() && otherItemY < image.height() &&
            image.pixel(x, item.y()) != image.pixel(x, otherItemY))
            return true;
        xdotool({"mousemove", QString::number(target.x() + wobble), QString::number(target.y())});
        wobble = -wobble;
        return false;
    });
    if (lit)
        xdotool({"click", "1"});
    return lit;
}

QImage X11Session::windowImage(const QString& window) const {
    return QImage::fromData(output("import", {"-window", window, "ppm:-"}), "PPM");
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
    // A press without effect is repeated: each round activates the window, sends the key and
    // allows one second for the title to disappear.
    return waitFor([&] {
        xdotool({"windowactivate", "--sync", window});
        xdotool({"key", key});
        return waitFor([&] { return windowsNamed(title).isEmpty(); }, 1000);
    });
}
