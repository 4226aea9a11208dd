#include "Compositor.h"
#include "Desktop.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <iostream>
#include <sys/stat.h>
#include <utility>

namespace {

// mutter puts its X server's sockets into /tmp/.X11-unix only when that directory is writable
// by all and sticky, as a system's own is, and KWin only where it is there at all; where
// another X server made it (wlroots makes it 0755, for its own user), it is put right here.
QString makeXSocketDir() {
    const QByteArray sockets = "/tmp/.X11-unix";
    struct stat status {};
    const bool there = stat(sockets.constData(), &status) == 0;
    if (!there && mkdir(sockets.constData(), 01777) != 0)
        return "cannot make /tmp/.X11-unix";
    if ((!there || (status.st_mode & 01777) != 01777) && chmod(sockets.constData(), 01777) != 0)
        return "/tmp/.X11-unix cannot be made writable by all and sticky";
    return {};
}

// Writes `contents` to the file `path`, making its folder; an error, or empty.
QString writeFile(const QString& path, const QByteArray& contents) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        return "cannot write " + path;
    return {};
}

// desktop_driver, run as the compositor's user in the compositor's session.
class Driver {
public:
    ~Driver() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }

    // Starts the driver and waits for its first answer, which comes when the desktop is
    // ready.
    QString start(const QStringList& command, const QString& log, int timeoutMs) {
        m_process.setStandardErrorFile(log);
        m_process.start(command.value(0), command.mid(1));
        return answer(timeoutMs);
    }
    QString send(const QString& command, int timeoutMs = 20000) {
        if (m_process.state() != QProcess::Running)
            return "the driver has ended";
        m_process.write(command.toUtf8() + '\n');
        return answer(timeoutMs);
    }

private:
    QString answer(int timeoutMs) {
        QElapsedTimer timer;
        timer.start();
        while (!m_process.canReadLine()) {
            const qint64 left = timeoutMs - timer.elapsed();
            if (left <= 0 || !m_process.waitForReadyRead(int(left)))
                return m_process.state() == QProcess::Running ? "the driver did not answer"
                                                              : "the driver has ended";
        }
        const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
        return line == "ok" ? QString() : line;
    }

    QProcess m_process;
};

// A compositor that runs in a session bus of its own, with XWayland, driven by
// desktop_driver: GNOME Shell and KWin.
class Driven : public Compositor {
public:
    // The colour that fills the screens behind every window.
    static constexpr QRgb backdrop = 0xff30a050;

    ~Driven() override {
        // The driver ends with its input, before the compositor it talks to.
        m_driver.reset();
        m_session.stop();
    }

    QString start(const CompositorSetup& setup) override {
        QString failure = run(setup);
        for (int again = 0; !failure.isEmpty() && again < 2 && hungInItsStart(); ++again) {
            std::cout << "[   NOTE   ] " << name().toStdString()
                      << " hung in its start; starting it again" << std::endl;
            m_driver.reset();
            m_session.stop();
            clearRuntimeDir();
            failure = run(setup);
        }
        if (failure.isEmpty())
            return {};
        // The compositor's own words go with the failure: its directory ends with the session.
        QFile log(m_runtimeDir.filePath("compositor.log"));
        const QList<QByteArray> lines =
            log.open(QIODevice::ReadOnly) ? log.readAll().split('\n') : QList<QByteArray>();
        return failure + "\n" + name() + " said, last:\n" +
               QString::fromUtf8(lines.mid(std::max<qsizetype>(0, lines.size() - 25)).join('\n'));
    }

    QString run(const CompositorSetup& setup) {
        m_setup = setup;
        m_xServerStuck = false;
        m_runtimeDir.setPath(setup.runtimeDir);
        const QString home = m_runtimeDir.filePath("home");
        if (!QDir().mkpath(home))
            return "cannot make " + home;
        // A copy in the compositor's directory, which its user can reach wherever the build is.
        if (!QFile::copy(DESKTOP_DRIVER, driverProgram()))
            return QStringLiteral("cannot copy %1").arg(DESKTOP_DRIVER);
        if (const QString error = prepare(); !error.isEmpty())
            return error;
        if (!setup.user.isEmpty() &&
            QProcess::execute("chown", {"-R", setup.user + ":", home}) != 0)
            return "cannot give " + home + " to " + setup.user;

        // The tests' programs run as root where the compositor does not, and a session bus
        // lets in its own user only: GNOME's programs talk to the shell over it.
        const QString busConfig = m_runtimeDir.filePath("session-bus.conf");
        if (const QString error =
                writeFile(busConfig, "<busconfig><include>/usr/share/dbus-1/session.conf</include>"
                                     "<policy context=\"default\"><allow user=\"root\"/></policy>"
                                     "</busconfig>\n");
            !error.isEmpty())
            return error;
        const QString busFile = m_runtimeDir.filePath("session-bus");
        const QString script =
            sessionScript() + QStringLiteral(" & echo \"$DBUS_SESSION_BUS_ADDRESS\" > %1.new && "
                                             "mv %1.new %1 && wait")
                                  .arg(busFile);
        m_session.start(setup.asUser + QStringList{"env", "-i"} + sessionVariables() +
                            QStringList{"dbus-run-session", "--config-file=" + busConfig, "--",
                                        "sh", "-c", script},
                        m_runtimeDir.filePath("compositor.log"));
        // GNOME Shell takes a few seconds on a busy machine.
        const bool up = Desktop::waitFor(
            [&] {
                return m_session.running() && QFile::exists(busFile) &&
                       QFile::exists(m_runtimeDir.filePath(waylandSocket()));
            },
            60000);
        if (!up)
            return name() + " did not start";
        if (const QString error = started(); !error.isEmpty())
            return error;
        QFile bus(busFile);
        if (!bus.open(QIODevice::ReadOnly))
            return "cannot read " + busFile;
        m_busAddress = QString::fromUtf8(bus.readAll()).trimmed();

        m_driver = std::make_unique<Driver>();
        const QString driven = m_driver->start(
            setup.asUser + QStringList{"env", "-i"} + sessionVariables() +
                QStringList{"WAYLAND_DISPLAY=" + waylandSocket(),
                            "DBUS_SESSION_BUS_ADDRESS=" + m_busAddress, driverProgram(),
                            driverName(), QString::number(setup.screens.size())},
            m_runtimeDir.filePath("driver.log"), 90000);
        if (!driven.isEmpty())
            return "the driver failed on " + name() + ": " + driven;

        // The compositor has started its X server; the tests learn its display from its
        // command line. A server that failed (its display taken meanwhile) is followed by
        // another, so both are looked for until one lets the tests in.
        const bool xOpen = Desktop::waitFor(
            [&] {
                const QStringList xwayland = m_session.member("Xwayland");
                m_xDisplay.clear();
                m_xAuthority.clear();
                for (qsizetype at = 1; at < xwayland.size(); ++at) {
                    if (xwayland[at].startsWith(':'))
                        m_xDisplay = xwayland[at];
                    else if (xwayland[at] == "-auth")
                        m_xAuthority = xwayland.value(at + 1);
                }
                return !m_xDisplay.isEmpty() && openX();
            },
            40000);
        m_xServerStuck = !xOpen && !m_session.member("Xwayland").isEmpty();
        if (!xOpen)
            return m_xDisplay.isEmpty()
                       ? name() + " started no XWayland"
                       : "the X server " + m_xDisplay + " does not let the tests in";

        if (setup.pointer) {
            if (const QString error = movePointer(QPoint(640, 512)); !error.isEmpty())
                return "no pointer: " + error;
        }
        return ready();
    }

    QProcessEnvironment environment() const override {
        QProcessEnvironment env;
        env.insert("XDG_RUNTIME_DIR", m_runtimeDir.path());
        env.insert("WAYLAND_DISPLAY", waylandSocket());
        env.insert("DISPLAY", m_xDisplay);
        if (!m_xAuthority.isEmpty())
            env.insert("XAUTHORITY", m_xAuthority);
        env.insert("XDG_CURRENT_DESKTOP", desktopName());
        return env;
    }

    QString movePointer(QPoint to) override {
        m_pointerUsed = true;
        return m_driver->send(QStringLiteral("move %1 %2").arg(to.x()).arg(to.y()));
    }
    QString click(Qt::MouseButton button) override {
        m_pointerUsed = true;
        return m_driver->send(button == Qt::RightButton ? "rightclick" : "click");
    }
    QString press(const QStringList& keys) override {
        m_keyboardUsed = true;
        for (const QString& key : keys)
            if (const QString error = m_driver->send("key " + key); !error.isEmpty())
                return error;
        return {};
    }
    QImage screenshot() override {
        const QString file = m_runtimeDir.filePath("screenshot");
        if (!m_driver->send("screenshot " + file).isEmpty())
            return {};
        QImage image(file);
        QFile::remove(file);
        return image;
    }

protected:
    QString driverProgram() const { return m_runtimeDir.filePath("desktop_driver"); }
    virtual QString name() const = 0;
    virtual QString driverName() const = 0;
    virtual QString desktopName() const = 0;
    // The name of the compositor's Wayland socket in its directory.
    virtual QString waylandSocket() const { return QStringLiteral("wayland-0"); }
    // Puts in place what the compositor needs before it starts.
    virtual QString prepare() { return {}; }
    // A shell command that runs the compositor in its session bus.
    virtual QString sessionScript() const = 0;
    virtual QStringList sessionVariables() const {
        return {"PATH=/usr/bin:/bin", "HOME=" + m_runtimeDir.filePath("home"),
                "XDG_RUNTIME_DIR=" + m_runtimeDir.path(), "XDG_SESSION_TYPE=wayland",
                "XDG_CURRENT_DESKTOP=" + desktopName()};
    }
    // Lets the tests' programs into the X server; false while it does not answer.
    virtual bool openX() = 0;
    // Waits until the compositor has ended its own start, which may take longer than its
    // sockets do; the driver starts then.
    virtual QString started() { return {}; }
    // What the desktop needs once everything runs.
    virtual QString ready() { return {}; }
    // Whether the compositor hangs in its start for reasons of its own, which another start
    // would not meet again.
    virtual bool hungInItsStart() const { return false; }

    // Empties the compositor's directory for another start, keeping the directory itself,
    // which belongs to the compositor's user.
    void clearRuntimeDir() const {
        for (const QFileInfo& entry : m_runtimeDir.entryInfoList(
                 QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
            if (entry.isDir() && !entry.isSymLink())
                QDir(entry.filePath()).removeRecursively();
            else
                QFile::remove(entry.filePath());
        }
    }

    // Runs `xhost` on the X server, as the compositor's user when `asUser`; false when it
    // failed.
    bool xhost(const QStringList& arguments, bool asUser) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(environment());
        const QStringList command =
            (asUser ? m_setup.asUser + QStringList{"env", "DISPLAY=" + m_xDisplay}
                    : QStringList()) +
            QStringList{"xhost"} + arguments;
        int exitCode = -1;
        runProgram(command.first(), command.mid(1), env, &exitCode);
        return exitCode == 0;
    }

    CompositorSetup m_setup;
    QDir m_runtimeDir;
    ProcessGroup m_session;
    std::unique_ptr<Driver> m_driver;
    QString m_xDisplay;
    QString m_xAuthority;
    QString m_busAddress;
    bool m_pointerUsed = false;
    bool m_keyboardUsed = false;
    // The X server runs but let the tests in at no try.
    bool m_xServerStuck = false;
};

// GNOME Shell, with a second bus standing in for the system bus that it expects, and
// PipeWire for the screen casts that its absolute pointer positions go through.
class GnomeShell : public Driven {
public:
    // mutter makes the session's pointer on its first use.
    bool hasPointer() const override { return m_pointerUsed; }
    // The top bar names the program that has the keyboard, right of "Activities", and shows
    // the time in its middle.
    QList<QRect> restlessAreas() const override { return {QRect(120, 0, 600, 32)}; }
    // A session's programs find the shell on its bus, as in a user's session.
    QProcessEnvironment environment() const override {
        QProcessEnvironment env = Driven::environment();
        env.insert("DBUS_SESSION_BUS_ADDRESS", m_busAddress);
        return env;
    }
    // "overview on" or "overview off": opens or closes the Activities overview, and answers
    // once its animation has ended.
    bool command(const QString& command) const override {
        return command.startsWith("overview ") && m_driver->send(command).isEmpty();
    }

protected:
    QString name() const override { return "GNOME Shell"; }
    QString driverName() const override { return "gnome"; }
    QString desktopName() const override { return "GNOME"; }
    QString sessionScript() const override {
        QString monitors;
        for (const QRect& screen : m_setup.screens)
            monitors +=
                QStringLiteral(" --virtual-monitor %1x%2").arg(screen.width()).arg(screen.height());
        return QStringLiteral("R=\"$XDG_RUNTIME_DIR\"; "
                              "dbus-daemon --config-file=\"$R/system-bus.conf\" --nofork "
                              "--address=\"unix:path=$R/system-bus\" "
                              "--print-address=3 3>\"$R/system-bus.address\" & "
                              "i=0; until [ -s \"$R/system-bus.address\" ] || [ $i -ge 400 ]; do "
                              "sleep 0.05; i=$((i+1)); done; "
                              "export DBUS_SYSTEM_BUS_ADDRESS=\"unix:path=$R/system-bus\"; "
                              "pipewire & "
                              "gnome-shell --headless --wayland%1")
            .arg(monitors);
    }
    // Its settings: a background of one colour, since GNOME Shell 51 took some 20 s to load
    // its picture here, where its image loaders cannot have their sandbox, and its start ends
    // only then; and no hot corner, since GNOME Shell 51 opened its overview as the pointer
    // that the remote-desktop session makes came (at the top-left corner, it seems).
    QStringList sessionVariables() const override {
        return Driven::sessionVariables() + QStringList{"GSETTINGS_BACKEND=keyfile"};
    }
    QString prepare() override {
        for (const char* tool : {"gnome-shell", "pipewire", "Xwayland", "xhost"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                return QStringLiteral("%1 is not installed").arg(tool);
        if (const QString error = makeXSocketDir(); !error.isEmpty())
            return error;
        const QString services = m_runtimeDir.filePath("system-services");
        for (const auto& [path, contents] : {
                 std::pair{m_runtimeDir.filePath("home/.config/glib-2.0/settings/keyfile"),
                           QStringLiteral("[org/gnome/desktop/background]\n"
                                          "picture-options='none'\nprimary-color='#%1'\n"
                                          "[org/gnome/desktop/interface]\n"
                                          "enable-hot-corners=false\n")
                               .arg(backdrop & 0xffffff, 6, 16, QChar('0'))
                               .toUtf8()},
                 std::pair{m_runtimeDir.filePath("system-bus.conf"),
                           "<busconfig><include>/usr/share/dbus-1/session.conf</include>"
                           "<servicedir>" +
                               services.toUtf8() + "</servicedir></busconfig>\n"},
                 std::pair{services + "/org.gnome.DisplayManager.service",
                           "[D-BUS Service]\nName=org.gnome.DisplayManager\nExec=\"" +
                               driverProgram().toUtf8() + "\" display-manager \"" +
                               m_runtimeDir.filePath("started-up").toUtf8() + "\"\n"},
             })
            if (const QString error = writeFile(path, contents); !error.isEmpty())
                return error;
        // Without a display manager the shell tells once per user, some seconds after its
        // start, that it cannot lock the screen; this user has been told before.
        return writeFile(m_runtimeDir.filePath("home/.local/share/gnome-shell/lock-warning-shown"),
                         {});
    }
    // mutter's X server takes whoever holds the cookie in its -auth file, which the tests
    // can read.
    bool openX() override { return xhost({}, false); }
    // The shell's start ends with its start-up animation, during which a pane of its own takes
    // every pointer event, so that no window learns where the pointer is, and the overview it
    // opens at the end would cover the screens. The animation waits for the overview's first
    // layout, which an overview closed before it never gets: on a busy machine the driver's
    // first keys did that now and then. The shell tells of that end in its log, and by
    // registering its session with the display manager, which the driver stands in for on the
    // session's system bus and which tells of the registration with a file. Once GNOME Shell
    // 51 had registered and its menus still found no pointer; the input waits for both.
    QString started() override {
        const QString registered = m_runtimeDir.filePath("started-up");
        QFile log(m_runtimeDir.filePath("compositor.log"));
        const bool done = Desktop::waitFor(
            [&] {
                if (!m_session.running() || !QFile::exists(registered))
                    return false;
                if (!log.isOpen() && !log.open(QIODevice::ReadOnly))
                    return false;
                log.seek(0);
                return log.readAll().contains("GNOME Shell started at");
            },
            90000);
        return done ? QString() : "GNOME Shell did not end its start";
    }
    // GNOME Shell 43 starts ibus-daemon with GLib.spawn_async and a child-setup function in
    // JavaScript (js/misc/ibusManager.js), which runs in the forked child before the new
    // program. Now and then another of the shell's threads held a lock of GObject's type
    // system at the fork, and the child waits for it forever, still named gnome-shell; the
    // shell waits for the child and answers nothing, the driver's session set-up included.
    // Seen in the stacks of such a pair (gdb): the shell reading g_spawn's status pipe, the
    // child in g_type_get_qdata under gjs. About one start in 70 on a loaded machine.
    // Rarer (about one in 600 there), its XWayland stays in its first round trip to the
    // shell, busy, while the shell's main loop runs on (gdb, 40 s into such a start); why
    // is not found.
    bool hungInItsStart() const override {
        return m_session.count("gnome-shell") > 1 || m_xServerStuck;
    }
    // The top bar's "Activities" keeps the overview's highlight for a moment after the
    // overview has closed: the tests' first screenshot must not catch it fading.
    QString ready() override {
        QImage last = screenshot();
        const bool still = Desktop::waitFor(
            [&] {
                QThread::msleep(250);
                const QImage now = screenshot();
                return std::exchange(last, now) == now;
            },
            10000);
        return still ? QString() : "GNOME Shell's screens did not come to rest";
    }
};

// KWin, from a copy of its program: the installed one carries a file capability that
// containers refuse to run. Its fake-input protocol goes only to programs named by a
// desktop entry, and its background is black, so a backdrop of one colour fills the screens.
// KWin 6 composites with OpenGL only on a GPU's render node, which these machines lack, and
// takes screenshots only then; so it draws its screens with QPainter into windows on a
// headless sway of the screens' size, side by side as its screens, and grim takes them.
class Kwin : public Driven {
public:
    // The fake-input device is pointer and keyboard in one, made on its first use.
    bool hasPointer() const override { return m_pointerUsed || m_keyboardUsed; }

    QImage screenshot() override {
        if (!m_inSway)
            return Driven::screenshot();
        QFile hostDisplay(m_runtimeDir.filePath("host-display"));
        if (!hostDisplay.open(QIODevice::ReadOnly))
            return {};
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", m_runtimeDir.path());
        env.insert("WAYLAND_DISPLAY", QString::fromUtf8(hostDisplay.readAll()).trimmed());
        return QImage::fromData(runProgram("grim", {"-t", "ppm", "-"}, env), "PPM");
    }

protected:
    // sway names its own socket, which must not be KWin's.
    QString waylandSocket() const override {
        return m_inSway ? QStringLiteral("wayland-kwin") : Driven::waylandSocket();
    }

    QString name() const override { return "KWin"; }
    QString driverName() const override { return "kwin"; }
    QString desktopName() const override { return "KDE"; }
    QString prepare() override {
        for (const char* tool : {"Xwayland", "xhost"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                return QStringLiteral("%1 is not installed").arg(tool);
        if (const QString error = makeXSocketDir(); !error.isEmpty())
            return error;
        const QString kwin = m_runtimeDir.filePath("kwin_wayland");
        if (!QFile::copy("/usr/bin/kwin_wayland", kwin))
            return "kwin_wayland is not installed";
        m_inSway = packageVersion("kwin-wayland").majorVersion() >= 6;
        if (m_inSway)
            for (const char* tool : {"sway", "grim"})
                if (QStandardPaths::findExecutable(tool).isEmpty())
                    return QStringLiteral("%1 is not installed, which KWin 6 is drawn into")
                        .arg(tool);
        // KWin 6 finds the entry only in KService's index, which takes in the applications
        // that an XDG menu names; and it holds the pointer at the edge between two screens for
        // its first 100 pixels beyond, which would take that much off a move to the other
        // screen.
        for (const auto& [path, contents] : {
                 std::pair{
                     m_runtimeDir.filePath(
                         "home/.local/share/applications/tarnello-test-driver.desktop"),
                     "[Desktop Entry]\nType=Application\nName=Tarnello test driver\nExec=" +
                         driverProgram().toUtf8() +
                         "\nNoDisplay=true\nX-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n"},
                 std::pair{m_runtimeDir.filePath("home/.config/menus/applications.menu"),
                           QByteArray("<Menu><Name>Applications</Name><DefaultAppDirs/>"
                                      "<DefaultDirectoryDirs/><Include><All/></Include></Menu>\n")},
                 std::pair{m_runtimeDir.filePath("home/.config/kwinrc"),
                           QByteArray("[EdgeBarrier]\nEdgeBarrier=0\nCornerBarrier=false\n")},
             })
            if (const QString error = writeFile(path, contents); !error.isEmpty())
                return error;
        return m_inSway ? writeHostConfig() : QString();
    }
    QStringList sessionVariables() const override {
        return Driven::sessionVariables() + QStringList{"KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1"};
    }
    QString sessionScript() const override {
        // KWin's virtual outputs all have one size.
        const QSize size = m_setup.screens.first().size();
        const QString outputs = QStringLiteral("--width %1 --height %2 --output-count %3")
                                    .arg(size.width())
                                    .arg(size.height())
                                    .arg(m_setup.screens.size());
        const QString options = " --xwayland --no-lockscreen --no-global-shortcuts "
                                "--no-kactivities";
        if (!m_inSway)
            return "\"$XDG_RUNTIME_DIR/kwin_wayland\" --virtual " + outputs + options;
        // sway's socket is there, and taking clients, once its IPC socket is; its name goes
        // to the screenshots. KWin 6 starts XWayland for its first X program, which lets
        // root's programs in.
        // KWin draws a screen's next frame only once sway has reported the last one presented,
        // and now and then sends a frame without damage (seen with two screens, as a cover
        // opened or closed). sway presents a window's frame only as it redraws part of that
        // window, which a frame without damage never makes it do: KWin then waited for good,
        // that screen showed no window's new frames, and its windows got no frame callbacks.
        // So sway redraws the whole of its output with every frame it draws, and a screenshot
        // of one pixel every 50 ms has it draw one.
        return QStringLiteral(
                   "R=\"$XDG_RUNTIME_DIR\"; "
                   "WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS=1 WLR_LIBINPUT_NO_DEVICES=1 "
                   "WLR_RENDERER=pixman WLR_SCENE_DEBUG_DAMAGE=rerender sway -c "
                   "\"$R/host-sway.conf\" >\"$R/host-sway.log\" 2>&1 & "
                   "i=0; until ls \"$R\" | grep -q '^sway-ipc' || [ $i -ge 400 ]; do sleep 0.05; "
                   "i=$((i+1)); done; "
                   "H=$(ls \"$R\" | grep -x 'wayland-[0-9]*' | head -n 1); "
                   "echo \"$H\" > \"$R/host-display\"; "
                   "(while sleep 0.05; do WAYLAND_DISPLAY=\"$H\" grim -g '0,0 1x1' - "
                   ">/dev/null 2>&1; done) & "
                   "\"$R/kwin_wayland\" --wayland-display \"$H\" --socket %1 ")
                   .arg(waylandSocket()) +
               outputs + options + " 'xhost +si:localuser:root'";
    }
    // KWin's X server takes local programs of its own user only.
    bool openX() override {
        return m_setup.user.isEmpty() ? xhost({}, false) : xhost({"+si:localuser:root"}, true);
    }
    QString ready() override {
        if (const QString error =
                m_driver->send(QString::number(backdrop & 0xffffff, 16).prepend("backdrop "));
            !error.isEmpty() || !m_inSway)
            return error;
        // sway has placed KWin's screens once they show the backdrop from edge to edge.
        const bool placed = Desktop::waitFor([&] {
            const QImage shot = screenshot().convertToFormat(QImage::Format_RGB32);
            for (const QRect& screen : m_setup.screens)
                for (const QPoint at : {screen.topLeft(), screen.center(), screen.bottomRight()})
                    if (!shot.valid(at) || shot.pixel(at) != backdrop)
                        return false;
            return true;
        });
        return placed ? QString() : "KWin's screens did not come up in sway";
    }

private:
    // sway's own outputs are wlroots' headless ones, one as large as all of KWin's screens,
    // on which each of KWin's windows, one per screen, lies where its screen does.
    QString writeHostConfig() const {
        QRect layout;
        for (const QRect& screen : m_setup.screens)
            layout |= screen;
        QByteArray config = QStringLiteral("xwayland disable\noutput HEADLESS-1 resolution %1x%2 "
                                           "position 0 0\n")
                                .arg(layout.width())
                                .arg(layout.height())
                                .toUtf8();
        for (int screen = 0; screen < m_setup.screens.size(); ++screen)
            config += QStringLiteral("for_window [title=\"^KDE Wayland Compositor WL-%1 \"] "
                                     "floating enable, border none, move absolute position %2 "
                                     "%3\n")
                          .arg(screen)
                          .arg(m_setup.screens[screen].x())
                          .arg(m_setup.screens[screen].y())
                          .toUtf8();
        QFile file(m_runtimeDir.filePath("host-sway.conf"));
        if (!file.open(QIODevice::WriteOnly) || file.write(config) != config.size())
            return "cannot write " + file.fileName();
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                            QFileDevice::ReadGroup | QFileDevice::ReadOther);
        return {};
    }

    // KWin 6 and later, drawn into sway.
    bool m_inSway = false;
};

} // namespace

std::unique_ptr<Compositor> makeGnomeShell() {
    return std::make_unique<GnomeShell>();
}

std::unique_ptr<Compositor> makeKwin() {
    return std::make_unique<Kwin>();
}
