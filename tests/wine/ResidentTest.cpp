#include "WineFixture.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <csignal>
#include <functional>
#include <iostream>
#include <memory>

namespace {

QString helper(const QString& name) {
    return QFileInfo(wine::recorderExe()).path() + '/' + name;
}

bool alive(qint64 pid) {
    return QFileInfo::exists("/proc/" + QString::number(pid));
}

// Runs a helper to its end and returns its output's lines; `exitCode` gets its exit code.
QStringList runHelper(const QString& name, const QStringList& arguments, int* exitCode) {
    return wine::session()
        .run("wine", QStringList{helper(name)} + arguments, exitCode)
        .split('\n', Qt::SkipEmptyParts);
}

class Resident : public WineTest {
protected:
    QByteArray startingEntries() const override {
        return "[Werkzeuge]\r\n" + entry("Alpha", "alpha") + entry("beta", "beta");
    }

    void SetUp() override {
        WineTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(QFileInfo::exists(helper("pipe_probe.exe"))) << "helpers not built";
        startInstance();
    }

    void TearDown() override {
        for (const qint64 pid : wine::processesWith({directoryName(), "tarnello.exe"})) {
            ::kill(static_cast<pid_t>(pid), SIGCONT);
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        }
        X11Session::waitFor(
            [&] {
                return wine::processesWith({directoryName(), "tarnello.exe"}).isEmpty();
            },
            30000);
    }

    QString directoryName() const { return QFileInfo(sandbox().dir()).fileName(); }
    QString windowsExe() const { return wine::windowsPath(sandbox().executable()); }

    // The instance started as from the Startup folder, once its pipe answers.
    void startInstance() {
        int exitCode = -1;
        runHelper("shortcut_start.exe", {windowsExe()}, &exitCode);
        ASSERT_EQ(exitCode, 0) << "the start from the shortcut failed";
        ASSERT_TRUE(X11Session::waitFor(
            [&] {
                const auto pids = wine::processesWith({directoryName(), "tarnello.exe"});
                m_instance = pids.size() == 1 ? pids.front() : 0;
                int probe = -1;
                runHelper("pipe_probe.exe", {"security"}, &probe);
                return m_instance != 0 && probe == 0;
            },
            90000))
            << "the instance never listened";
    }

    qint64 instance() const { return m_instance; }

    // The menu window among `pid`'s mapped windows, waiting for it; empty when none came.
    QString menuOf(qint64 pid, int timeoutMs = 60000) const {
        QString menu;
        X11Session::waitFor(
            [&] {
                for (const QString& window : session().windowsOfPid(pid)) {
                    if (wine::hasRoomForItems(window))
                        return !(menu = window).isEmpty();
                }
                return false;
            },
            timeoutMs);
        return menu;
    }

    // Starts a client for Werkzeuge with the pointer at `at`; its pid.
    qint64 startClient(QPoint at = {300, 200}) {
        session().xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
        m_client = &sandbox().start({"Werkzeuge"});
        return m_client->processId();
    }

    // For a failure message: whether the last client still runs, or how it ended.
    std::string clientState() const {
        if (!m_client || m_client->state() != QProcess::NotRunning)
            return "the client still runs";
        return "the client ended with exit code " + std::to_string(m_client->exitCode());
    }

    // Starts a client as startClient does and waits for the instance's menu, which `menu`
    // gets (empty when none came); the client's pid. On a busy machine a client may give up
    // on the instance within its patience and rightly show its own menu: that client is sent
    // away with Escape, starting nothing, and the request made again.
    qint64 startServedClient(QString& menu, QPoint at = {300, 200}) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            const qint64 client = startClient(at);
            QString own;
            X11Session::waitFor(
                [&] {
                    menu = menuOf(instance(), 0);
                    own = menu.isEmpty() ? menuOf(client, 0) : QString();
                    return !menu.isEmpty() || !own.isEmpty();
                },
                60000);
            if (own.isEmpty())
                return client;
            std::cout << "[   NOTE   ] the instance did not answer in time; requesting again"
                      << std::endl;
            pressFor(client, "Escape");
            sandbox().finish(30000);
        }
        menu.clear();
        return 0;
    }

    // Presses `key` once the keyboard is with a window of `pid` (or a while has passed):
    // with two menus open, the key must reach the one the test means.
    void pressFor(qint64 pid, const QString& key) const {
        X11Session::waitFor(
            [&] {
                const QString focus = session().xdotool({"getwindowfocus"});
                return session().xdotool({"getwindowpid", focus}).toLongLong() == pid;
            },
            20000);
        session().xdotool({"key", key});
    }

private:
    qint64 m_instance = 0;
    const QProcess* m_client = nullptr;
};

TEST_F(Resident, ServesThePopupWithTheEntryFileReadAfreshForEachRequest) {
    QString menu;
    const qint64 client = startServedClient(menu);
    ASSERT_FALSE(menu.isEmpty()) << "the instance showed no menu";
    EXPECT_TRUE(session().windowsOfPid(client).isEmpty()) << "the client showed a window";
    const QString geometry = session().xdotool({"getwindowgeometry", "--shell", menu});
    EXPECT_TRUE(geometry.contains("X=300\nY=200\n")) << geometry.toStdString();
    const std::string focus = focusReport(menu);
    pressFor(instance(), "b");
    QString record;
    EXPECT_EQ(finishLaunch(record), 0) << focus;
    EXPECT_EQ(record, started("beta"));

    sandbox().writeEntryFile("[Werkzeuge]\r\n" + entry("Gamma", "gamma"));
    QString second;
    startServedClient(second, {400, 250});
    ASSERT_FALSE(second.isEmpty()) << "the instance showed no second menu";
    pressFor(instance(), "g");
    EXPECT_EQ(finishLaunch(record), 0);
    EXPECT_EQ(record, started("gamma"));
    EXPECT_TRUE(alive(instance()));
}

// Whatever keeps the instance from serving, the client shows its own menu, and what the
// user picks there is started once.
TEST_F(Resident, ClientRunsThePopupItselfWhenTheInstanceCannotServe) {
    struct Case {
        const char* name;
        // Brings the instance into the state; may start a client of its own.
        std::function<void()> prepare;
    };
    std::unique_ptr<QProcess> first;
    const Case cases[] = {
        {"busy with another client's menu",
         [&] {
             first = std::make_unique<QProcess>();
             first->setProcessEnvironment(session().environment());
             first->start("wine", {sandbox().executable(), "Werkzeuge"});
             ASSERT_FALSE(menuOf(instance()).isEmpty()) << "no first menu";
         }},
        {"stopped",
         [&] {
             ::kill(static_cast<pid_t>(instance()), SIGSTOP);
         }},
        {"killed before the request",
         [&] {
             ::kill(static_cast<pid_t>(instance()), SIGKILL);
             X11Session::waitFor([&] { return !alive(instance()); }, 30000);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        if (HasFatalFailure())
            return;
        const qint64 client = startClient({500, 300});
        const QString menu = menuOf(client);
        ASSERT_FALSE(menu.isEmpty()) << "the client showed no menu of its own; " << clientState();
        if (first) {
            // Two menus are open, and which has the keyboard is up to the system; the
            // instance drops the first one's once its client has gone.
            first->kill();
            EXPECT_TRUE(first->waitForFinished(30000));
            EXPECT_TRUE(X11Session::waitFor([&] { return menuOf(instance(), 0).isEmpty(); }, 30000))
                << "the abandoned menu stayed open";
            first.reset();
        }
        pressFor(client, "a");
        // Under Wine a program may wait at its end for the windows of a stopped one (on a
        // busy machine for longer than a test waits): the instance goes on once the
        // client has made its choice.
        ::kill(static_cast<pid_t>(instance()), SIGCONT);
        QString record;
        EXPECT_EQ(finishLaunch(record), 0);
        EXPECT_EQ(record, started("alpha"));
        // A fresh instance for the next case.
        TearDown();
        startInstance();
        if (HasFatalFailure())
            return;
    }
}

// One instance per user and session: a second start from the shortcut ends by itself.
TEST_F(Resident, ASecondInstanceEndsAndTheFirstServesOn) {
    int exitCode = -1;
    runHelper("shortcut_start.exe", {windowsExe()}, &exitCode);
    ASSERT_EQ(exitCode, 0);
    EXPECT_TRUE(X11Session::waitFor(
        [&] {
            return wine::processesWith({directoryName(), "tarnello.exe"}).size() == 2;
        },
        30000))
        << "the second start never ran";
    EXPECT_TRUE(X11Session::waitFor(
        [&] {
            return wine::processesWith({directoryName(), "tarnello.exe"}) ==
                   QList<qint64>{instance()};
        },
        60000))
        << "the second instance did not end";
    QString menu;
    startServedClient(menu);
    ASSERT_FALSE(menu.isEmpty()) << "the first instance showed no menu";
    pressFor(instance(), "Escape");
    QString record;
    EXPECT_EQ(finishLaunch(record), 0);
}

TEST_F(Resident, KilledWhileItsMenuIsOpenTheClientShowsItsOwn) {
    QString menu;
    const qint64 client = startServedClient(menu);
    ASSERT_FALSE(menu.isEmpty()) << "the instance showed no menu";
    ::kill(static_cast<pid_t>(instance()), SIGKILL);
    ASSERT_FALSE(menuOf(client).isEmpty())
        << "the client showed no menu of its own; " << clientState();
    pressFor(client, "a");
    QString record;
    EXPECT_EQ(finishLaunch(record), 0);
    EXPECT_EQ(record, started("alpha"));
}

// A client ended while the instance shows its menu (from the Task Manager, say) takes the
// menu along, and the instance serves the next one: no other window comes up in between to
// close the first menu for it.
TEST_F(Resident, AClientEndedWhileItsMenuIsOpenTakesTheMenuAlong) {
    QString menu;
    const qint64 client = startServedClient(menu);
    ASSERT_FALSE(menu.isEmpty()) << "the instance showed no menu";
    ::kill(static_cast<pid_t>(client), SIGKILL);
    sandbox().finish(30000);
    EXPECT_TRUE(X11Session::waitFor([&] { return menuOf(instance(), 0).isEmpty(); }, 30000))
        << "the ended client's menu stayed open";
    QString second;
    startServedClient(second, {400, 250});
    ASSERT_FALSE(second.isEmpty()) << "the instance showed no menu for the next client";
    pressFor(instance(), "a");
    QString record;
    EXPECT_EQ(finishLaunch(record), 0);
    EXPECT_EQ(record, started("alpha"));
}

TEST_F(Resident, AStrangerAtThePipeIsDroppedAndTheNextClientServed) {
    int exitCode = -1;
    EXPECT_EQ(runHelper("pipe_probe.exe", {"garbage"}, &exitCode), QStringList{"closed"});
    EXPECT_EQ(exitCode, 0);
    QString menu;
    startServedClient(menu);
    ASSERT_FALSE(menu.isEmpty()) << "the instance showed no menu after garbage";
    pressFor(instance(), "Escape");
    QString record;
    EXPECT_EQ(finishLaunch(record), 0);
    EXPECT_EQ(record, "");
}

TEST_F(Resident, OnlyTheUserHasAccessToThePipe) {
    int exitCode = -1;
    const QStringList lines = runHelper("pipe_probe.exe", {"security"}, &exitCode);
    ASSERT_EQ(exitCode, 0);
    ASSERT_EQ(lines.size(), 2) << lines.join('|').toStdString();
    const QString sid = lines[1].trimmed();
    ASSERT_TRUE(sid.startsWith("S-1-")) << sid.toStdString();
    // Protected (nothing inherited), one entry: everything for the user, nobody else.
    const QRegularExpression onlyUser("^D:P\\(A;;(GA|FA);;;" + QRegularExpression::escape(sid) +
                                      "\\)$");
    EXPECT_TRUE(onlyUser.match(lines[0].trimmed()).hasMatch()) << lines[0].toStdString();
}

class Squatter : public WineTest {
protected:
    QByteArray startingEntries() const override {
        return "[Werkzeuge]\r\n" + entry("Alpha", "alpha");
    }
};

// A program that is not Tarnello holds the pipe's name: the client gives it nothing and
// shows its own menu.
TEST_F(Squatter, GetsNoRequestFromTheClient) {
    QProcess squatter;
    squatter.setProcessEnvironment(session().environment());
    squatter.start("wine", {helper("pipe_probe.exe"), "squat"});
    QByteArray output;
    ASSERT_TRUE(X11Session::waitFor(
        [&] {
            squatter.waitForReadyRead(100);
            output += squatter.readAllStandardOutput();
            return output.contains("listening") || squatter.state() == QProcess::NotRunning;
        },
        60000));
    ASSERT_TRUE(output.contains("listening")) << output.toStdString();
    const QString menu = startMenu({"Werkzeuge"});
    ASSERT_FALSE(menu.isEmpty()) << "the client showed no menu of its own";
    session().xdotool({"key", "Escape"});
    QString record;
    EXPECT_EQ(finishLaunch(record), 0);
    // The stranger tells what it got once the client has let go of the pipe.
    X11Session::waitFor(
        [&] {
            squatter.waitForReadyRead(100);
            output += squatter.readAllStandardOutput();
            return output.count('\n') >= 2 || squatter.state() == QProcess::NotRunning;
        },
        150000);
    EXPECT_EQ(output.split('\n').value(1).trimmed(), "nothing") << output.toStdString();
    squatter.kill();
    squatter.waitForFinished(30000);
}

} // namespace
