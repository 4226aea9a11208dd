#include "WineSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace wine {
namespace {

struct State {
    QString problem = "the Wine session was never set up";
    QString build;
    std::unique_ptr<QTemporaryDir> windowManagerConfig;
    std::unique_ptr<X11Session> session;
    std::unique_ptr<QTemporaryDir> prefix;
    std::unique_ptr<QProcess> desktopKeeper;
};

State& state() {
    static State s;
    return s;
}

class Environment : public ::testing::Environment {
public:
    void SetUp() override {
        State& s = state();
        s.build = qEnvironmentVariable("TARNELLO_WINDOWS_BUILD");
        if (s.build.isEmpty()) {
            s.problem = "TARNELLO_WINDOWS_BUILD is not set: name the Windows build directory "
                        "(the one holding tarnello.exe, e.g. build-win from "
                        "scripts/build-windows.sh)";
            return;
        }
        for (const QString& file : {tarnelloExe(), recorderExe(), desktopKeeperExe()}) {
            if (!QFileInfo::exists(file)) {
                s.problem = file + " is missing: build the Windows program and its tests first";
                return;
            }
        }
        s.windowManagerConfig = withoutKeyBindings();
        if (!s.windowManagerConfig) {
            s.problem = "no configuration for the window manager could be written";
            return;
        }
        {
            // Openbox reads its configuration once, as it starts, from here.
            const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
            const bool hadConfigHome = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(s.windowManagerConfig->path()));
            s.session = std::make_unique<X11Session>();
            if (hadConfigHome)
                qputenv("XDG_CONFIG_HOME", configHome);
            else
                qunsetenv("XDG_CONFIG_HOME");
        }
        if (!s.session->ok()) {
            s.problem = "no X server with a window manager came up (Xvfb, openbox)";
            return;
        }
        if (!giveGermanLettersKeys(*s.session)) {
            s.problem = "xkbcomp could not load the keyboard map";
            return;
        }
        s.prefix = std::make_unique<QTemporaryDir>();
        s.session->setVariable("WINEPREFIX", s.prefix->path());
        s.session->setVariable("WINEDEBUG", "-all");
        // No downloads of Wine's .NET and browser engines, no menu entries in the desktop.
        s.session->setVariable("WINEDLLOVERRIDES", "mscoree,mshtml,winemenubuilder.exe=d");
        // A server that stays up keeps the prefix warm between the programs of the run.
        runWithoutOutput("wineserver", {"-p"});
        if (const int exitCode = runWithoutOutput("wineboot", {"-i"}); exitCode != 0) {
            s.problem =
                QString("wineboot could not make a Wine prefix (exit code %1)").arg(exitCode);
            return;
        }
        // Wine closes the desktop a second after the last program on it ends, and a program
        // that starts just then may hang; on Windows the shell holds it up all the time.
        s.desktopKeeper = startWithoutOutput("wine", {desktopKeeperExe()});
        s.problem.clear();
    }

    void TearDown() override {
        State& s = state();
        if (s.prefix)
            runWithoutOutput("wineserver", {"-k"});
        if (s.desktopKeeper)
            s.desktopKeeper->waitForFinished(10000);
        s.desktopKeeper.reset();
        s.prefix.reset();
        s.session.reset();
        s.windowManagerConfig.reset();
    }

private:
    // On Windows, Alt+Space, Alt+F4 and the other keys that Openbox binds by default reach
    // the program, which opens its system menu or closes its window itself. An Openbox
    // configuration whose key bindings are empty leaves them to the program (its mouse
    // bindings, focus and placement stay as they are by default).
    static std::unique_ptr<QTemporaryDir> withoutKeyBindings() {
        auto dir = std::make_unique<QTemporaryDir>();
        if (!dir->isValid() || !QDir().mkpath(dir->filePath("openbox")))
            return nullptr;
        QFile config(dir->filePath("openbox/rc.xml"));
        if (!config.open(QIODevice::WriteOnly))
            return nullptr;
        config.write(R"xml(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <keyboard/>
</openbox_config>
)xml");
        return config.flush() ? std::move(dir) : nullptr;
    }

    // xdotool types a letter that the keyboard map lacks by binding it to a spare key just
    // then, and Wine, which reads the map once per process, loses such letters. So the
    // German letters get keys of their own, as on a German keyboard, before any Windows
    // program starts; everything else stays where the US map has it.
    static bool giveGermanLettersKeys(const X11Session& session) {
        QTemporaryDir dir;
        QFile keymap(dir.filePath("keymap.xkb"));
        if (!keymap.open(QIODevice::WriteOnly))
            return false;
        keymap.write(R"xkb(xkb_keymap {
    xkb_keycodes { include "evdev+aliases(qwerty)"
    };
    xkb_types{include "complete"};
    xkb_compat{include "complete"};
    xkb_symbols {
        include "pc+us+inet(evdev)" key<I130>{[udiaeresis, Udiaeresis]};
        key<I131>{[odiaeresis, Odiaeresis]};
        key<I132>{[adiaeresis, Adiaeresis]};
        key<I133>{[ssharp]};
    };
    xkb_geometry{include "pc(pc105)"};
};
)xkb");
        keymap.close();
        int exitCode = -1;
        session.run("xkbcomp", {"-w", "0", keymap.fileName(), session.display()}, &exitCode);
        return exitCode == 0;
    }

    // The server and the services that wineboot starts outlive the command that started
    // them; holding our output open, they would keep a caller reading it (ctest) waiting.
    static std::unique_ptr<QProcess> startWithoutOutput(const QString& program,
                                                        const QStringList& arguments) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(state().session->environment());
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        process->start(program, arguments);
        return process;
    }

    static int runWithoutOutput(const QString& program, const QStringList& arguments) {
        const auto process = startWithoutOutput(program, arguments);
        // A first boot of a prefix takes ten to twenty seconds on a busy machine.
        if (!process->waitForFinished(180000)) {
            process->kill();
            process->waitForFinished(3000);
            return -1;
        }
        return process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new Environment);

} // namespace

QString problem() {
    return state().problem;
}

X11Session& session() {
    return *state().session;
}

QString tarnelloExe() {
    return state().build + "/tarnello.exe";
}

QString recorderExe() {
    return state().build + "/tests/wine/recorder/recorder.exe";
}

QString desktopKeeperExe() {
    return state().build + "/tests/wine/recorder/desktop_keeper.exe";
}

QString windowsPath(const QString& unixPath) {
    // Every new prefix maps drive Z: to the root of the file system. Asking winepath instead
    // starts a Wine process, which now and then failed to start while the prefix was busy.
    return "Z:" + QString(unixPath).replace('/', '\\');
}

std::optional<QStringList> registryKey(const QString& key) {
    // On a busy machine a Wine program now and then ends with exit code 1 before it has done
    // anything: only reg's own answer says that the key is not there, and a silent end is
    // asked again.
    int exitCode = -1;
    QString listing;
    for (int attempt = 0; attempt < 3; ++attempt) {
        listing = session().run("wine", {"reg", "query", key}, &exitCode);
        if (exitCode != 1 || !listing.isEmpty())
            break;
    }
    if (exitCode == 1 && listing.contains("Unable to find the specified registry key"))
        return std::nullopt;
    EXPECT_EQ(exitCode, 0) << "reg query " << key.toStdString() << ": " << listing.toStdString();
    // "    Name    REG_SZ    data", the name and data possibly with blanks of their own.
    static const QRegularExpression value("^    (.+?)    (REG_\\w+)    (.*)$");
    QStringList values;
    for (const QString& line : listing.split("\r\n")) {
        const auto match = value.match(line);
        if (match.hasMatch())
            values += match.captured(1) + ": " + match.captured(2) + ' ' + match.captured(3);
    }
    values.sort();
    return values;
}

QList<qint64> processesWith(const QStringList& parts) {
    QList<qint64> pids;
    for (const QString& pid : QDir("/proc").entryList({"[0-9]*"}, QDir::Dirs)) {
        QFile file("/proc/" + pid + "/cmdline");
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString cmdline = QString::fromUtf8(file.readAll());
        if (std::all_of(parts.begin(), parts.end(),
                        [&](const QString& part) { return cmdline.contains(part); }))
            pids.append(pid.toLongLong());
    }
    return pids;
}

bool runs(const QStringList& parts) {
    return !processesWith(parts).isEmpty();
}

} // namespace wine
