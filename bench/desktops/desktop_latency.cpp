// Times the start of a program to the first frame of its window on a headless desktop (sway,
// GNOME Shell or KWin), as the compositor shows it, with the pointer still at (300, 200) since
// before every start, for Qt on the wayland and the xcb platform (on sway also "xwayland":
// on xcb where Qt cannot speak Wayland); one line per run on standard output:
//   ENTRIES PLATFORM PROGRAM MS PEAK_KIB SHOT_MS SEEN
// PROGRAM is "without" (`tarnello Werkzeuge` finding no resident instance), "with" (the same
// while a resident instance runs) or "floor" (a trivial Qt window). MS ends at the start of
// the first screenshot of a small area inside the window that differs from that area before
// the start; SHOT_MS is the median duration of one such screenshot during that run, the
// resolution of MS. PEAK_KIB is the started process's own peak (for "with" the client's).
// SEEN is 0 when nothing showed there within 5 s (a menu that opened elsewhere).
//   desktop_latency sway|gnome|kwin ROUNDS FLOOR THEME LIST_DIR...
// Each LIST_DIR holds tarnello, its library, the link tarnello-resident and an entry file, and
// is named after its number of entries. THEME is Qt's platform theme ("-" for none).
#include "AreaShot.h"
#include "WaylandSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Kind = WaylandSession::Kind;

constexpr QPoint pointerAt(300, 200);
// Set by a signal to stop: the rounds end early and the desktop is taken down as usual.
volatile std::sig_atomic_t g_stopped = 0;
constexpr int seenTimeoutMs = 5000;
constexpr int goneTimeoutMs = 5000;
// One frame of the headless desktops, which draw at 60 Hz.
constexpr int frameUs = 16667;

// A started program, its output thrown away.
pid_t spawn(const QStringList& command, const QProcessEnvironment& environment) {
    std::vector<QByteArray> strings;
    for (const QString& part : command)
        strings.push_back(part.toLocal8Bit());
    const qsizetype arguments = qsizetype(strings.size());
    for (const QString& entry : environment.toStringList())
        strings.push_back(entry.toLocal8Bit());
    std::vector<char*> argv, envp;
    for (qsizetype at = 0; at < qsizetype(strings.size()); ++at)
        (at < arguments ? argv : envp).push_back(strings[size_t(at)].data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    // BENCH_LOG names a file for the programs' output, for a look at what they did.
    static const QByteArray log = qgetenv("BENCH_LOG");
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        const int out =
            log.isEmpty() ? null : open(log.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        dup2(null, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    return pid;
}

// Ends a started program; its peak resident memory in KiB.
long stop(pid_t pid) {
    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return usage.ru_maxrss;
}

bool differs(const QImage& before, const QImage& now) {
    if (now.isNull() || before.isNull() || now.size() != before.size())
        return false;
    const QImage a = before.convertToFormat(QImage::Format_RGB32);
    const QImage b = now.convertToFormat(QImage::Format_RGB32);
    qsizetype changed = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            changed += a.pixel(x, y) != b.pixel(x, y);
    // A frame comes whole; half the area leaves room for a menu's text that happens to
    // match what was behind it.
    return changed * 2 >= qsizetype(a.width()) * a.height();
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

struct Program {
    QString name;
    QStringList command;
    QProcessEnvironment environment;
    // Where its window's first frame is looked for, found by a first run, and what that area
    // shows without it.
    QRect probe;
    QImage empty;
};

class Bench {
public:
    Bench(WaylandSession& session, AreaShot& shot) : m_session(session), m_shot(shot) {}

    // Runs `program` once uncounted and finds where its window shows: a small area at the
    // middle of what changed on the screens. False when nothing showed.
    bool locate(Program& program, bool menu) {
        // A menu that opened elsewhere this time is looked for where it opens right.
        for (int tries = 0; tries < 3; ++tries)
            if (locateOnce(program) && (!menu || m_area.contains(pointerAt)))
                break;
        if (m_area.isEmpty())
            return false;
        if (menu && !m_area.contains(pointerAt))
            m_area.moveTopLeft(pointerAt);
        program.probe = QRect(m_area.center() - QPoint(12, 4), QSize(24, 8));
        program.empty = m_shot.take(program.probe);
        return !program.empty.isNull();
    }

    bool locateOnce(Program& program) {
        const QImage before = m_session.screenshot();
        const pid_t pid = spawn(program.command, program.environment);
        QRect area, previous;
        const bool shown = Desktop::waitFor(
            [&] {
                previous = std::exchange(area, m_session.changedArea(before));
                return !area.isEmpty() && area == previous;
            },
            30000);
        stop(pid);
        Desktop::waitFor([&] { return m_session.changedArea(before).isEmpty(); }, goneTimeoutMs);
        m_area = shown ? area : QRect();
        if (shown)
            std::cerr << program.name.toStdString() << " shows at " << area.x() << "," << area.y()
                      << " " << area.width() << "x" << area.height() << std::endl;
        return shown;
    }

    struct Run {
        double ms = 0;
        long peakKiB = 0;
        double shotMs = 0;
        bool seen = false;
    };

    Run measure(const Program& program) {
        // The run before may have left a window of its own over this one's area for a moment
        // (a compositor's closing animation).
        QElapsedTimer gone;
        gone.start();
        while (gone.elapsed() < goneTimeoutMs && differs(program.empty, m_shot.take(program.probe)))
            QThread::msleep(20);
        // Each start at another point of the desktop's frame, as a hot key comes: the wait
        // before ends on a screenshot, and so on a frame, and a fixed pause after it would
        // start every run of a desktop at the same point, where the same few milliseconds
        // decide every time whether the window makes a frame or waits for the next.
        QThread::usleep(QRandomGenerator::global()->bounded(frameUs));
        const QImage& before = program.empty;
        Run run;
        std::vector<double> shots;
        int failedShots = 0;
        QElapsedTimer clock;
        clock.start();
        const pid_t pid = spawn(program.command, program.environment);
        while (clock.elapsed() < seenTimeoutMs && !g_stopped) {
            const qint64 start = clock.nsecsElapsed();
            const QImage now = m_shot.take(program.probe);
            failedShots += now.isNull();
            shots.push_back((clock.nsecsElapsed() - start) / 1e6);
            if (differs(before, now)) {
                run.ms = start / 1e6;
                run.seen = true;
                break;
            }
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                std::cerr << program.name.toStdString() << " ended before it showed" << std::endl;
                return run;
            }
        }
        run.peakKiB = stop(pid);
        run.shotMs = median(shots);
        if (failedShots)
            std::cerr << program.name.toStdString() << ": " << failedShots << " of " << shots.size()
                      << " screenshots failed" << std::endl;
        // The next run starts from the same screens, with an instance that is free again.
        gone.restart();
        while (gone.elapsed() < goneTimeoutMs && differs(before, m_shot.take(program.probe)))
            QThread::msleep(20);
        QThread::msleep(150);
        return run;
    }

private:
    WaylandSession& m_session;
    AreaShot& m_shot;
    QRect m_area;
};

// An instance of the program that stays, in `environment`, up once its socket is there.
pid_t startResident(const QString& dir, const QProcessEnvironment& environment) {
    const QDir sockets(QDir(environment.value("XDG_RUNTIME_DIR")).filePath("tarnello"));
    const QStringList before = sockets.entryList(QDir::System);
    const pid_t pid = spawn({dir + "/tarnello-resident"}, environment);
    const bool up = Desktop::waitFor(
        [&] { return sockets.entryList(QDir::System).size() > before.size(); }, 20000);
    if (!up)
        std::cerr << "no resident instance from " << dir.toStdString() << std::endl;
    return pid;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, [](int) { g_stopped = 1; });
    const QStringList arguments = application.arguments();
    if (arguments.size() < 6) {
        std::cerr << "usage: desktop_latency sway|gnome|kwin ROUNDS FLOOR THEME LIST_DIR..."
                  << std::endl;
        return 2;
    }
    const Kind kind = arguments[1] == "gnome"  ? Kind::GnomeShell
                      : arguments[1] == "kwin" ? Kind::Kwin
                                               : Kind::Sway;
    const int rounds = arguments[2].toInt();
    const QString floor = arguments[3];
    const QString theme = arguments[4];

    WaylandSession session(WaylandSession::Options{.pointer = true, .screens = 1, .kind = kind});
    if (!session.failure().isEmpty()) {
        std::cerr << session.failure().toStdString() << std::endl;
        return 1;
    }
    QString failure;
    const std::unique_ptr<AreaShot> shot = AreaShot::of(session, &failure);
    if (!shot) {
        std::cerr << failure.toStdString() << std::endl;
        return 1;
    }
    // The pointer stays here from now on, as it does when a hot key starts the program.
    if (!session.movePointer(pointerAt)) {
        std::cerr << "cannot place the pointer" << std::endl;
        return 1;
    }
    QThread::msleep(500);
    Bench bench(session, *shot);

    // On sway also X where Qt cannot speak Wayland, which takes XWayland's covers; on the
    // other desktops that path is known not to find a still pointer soon.
    QStringList platforms = {"wayland", "xcb"};
    if (kind == Kind::Sway)
        platforms.append("xwayland");
    for (const QString& dir : arguments.mid(5)) {
        const QString entries = QFileInfo(dir).fileName();
        std::vector<Program> programs;
        std::vector<pid_t> residents;
        for (const QString& platform : platforms) {
            session.setPlatform(platform);
            QProcessEnvironment environment = session.environment();
            environment.insert("XDG_DATA_HOME", dir + "/data");
            if (theme != "-")
                environment.insert("QT_QPA_PLATFORMTHEME", theme);
            // The instance of each platform waits under a display name of its own, which
            // names the same display: the socket path follows the name, so the runs without
            // an instance (the usual names) find none, and the two platforms' instances
            // share none.
            QProcessEnvironment resident = environment;
            if (platform == "wayland")
                resident.insert("WAYLAND_DISPLAY",
                                QDir(environment.value("XDG_RUNTIME_DIR"))
                                    .filePath(environment.value("WAYLAND_DISPLAY")));
            else
                resident.insert("DISPLAY", environment.value("DISPLAY") + ".0");
            residents.push_back(startResident(dir, resident));
            if (theme != "-") {
                // The theme must be what the instance runs with, as every other program here.
                QFile maps(QStringLiteral("/proc/%1/maps").arg(residents.back()));
                if (!maps.open(QIODevice::ReadOnly) || !maps.readAll().contains("libqgtk3")) {
                    std::cerr << "the " << platform.toStdString() << " instance runs without "
                              << "the platform theme " << theme.toStdString() << std::endl;
                    for (pid_t pid : residents)
                        stop(pid);
                    return 1;
                }
            }
            const QStringList popup = {dir + "/tarnello", "Werkzeuge"};
            programs.push_back({"without " + platform, popup, environment, {}, {}});
            programs.push_back({"with " + platform, popup, resident, {}, {}});
            programs.push_back({"floor " + platform, {floor}, environment, {}, {}});
        }
        for (Program& program : programs) {
            if (!bench.locate(program, !program.name.startsWith("floor"))) {
                std::cerr << program.name.toStdString() << " (" << entries.toStdString()
                          << " entries) showed nothing" << std::endl;
                for (pid_t pid : residents)
                    stop(pid);
                return 1;
            }
        }
        // One run of each, uncounted, from the area found; then the rounds, each in an order
        // of its own.
        for (const Program& program : programs)
            bench.measure(program);
        for (int round = 0; round < rounds && !g_stopped; ++round) {
            for (size_t at = 0; at < programs.size(); ++at) {
                const Program& program = programs[(at + size_t(round)) % programs.size()];
                const Bench::Run run = bench.measure(program);
                const QStringList name = program.name.split(' ');
                std::printf("%s %s %s %.2f %ld %.2f %d\n", qPrintable(entries), qPrintable(name[1]),
                            qPrintable(name[0]), run.ms, run.peakKiB, run.shotMs, run.seen ? 1 : 0);
                std::fflush(stdout);
            }
        }
        for (pid_t pid : residents)
            stop(pid);
        // A stopped instance leaves its socket behind, where the next would take its place
        // unseen.
        QDir sockets(QDir(session.environment().value("XDG_RUNTIME_DIR")).filePath("tarnello"));
        for (const QString& socket : sockets.entryList(QDir::System))
            sockets.remove(socket);
    }
    return 0;
}
