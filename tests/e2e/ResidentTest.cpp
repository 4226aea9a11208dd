#include "InstanceWindow.h"
#include "PopupEntries.h"
#include "Sandbox.h"
#include "X11Session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A connection to a local stream socket that sends whatever it is given and reads what
// comes back byte by byte.
class RawClient {
public:
    static constexpr int Closed = -1; // the other end closed the connection
    static constexpr int Silent = -2; // nothing came in time

    explicit RawClient(const QString& path) {
        const QByteArray name = QFile::encodeName(path);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (name.size() >= static_cast<qsizetype>(sizeof address.sun_path))
            return;
        std::copy(name.begin(), name.end(), address.sun_path);
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_fd >= 0 &&
            ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~RawClient() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool send(const QByteArray& bytes) const {
        return m_fd >= 0 && ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == bytes.size();
    }
    // The next byte, Closed or Silent.
    int receive(int timeoutMs) const {
        pollfd readable{m_fd, POLLIN, 0};
        if (m_fd < 0 || ::poll(&readable, 1, timeoutMs) != 1)
            return Silent;
        char byte;
        return ::recv(m_fd, &byte, 1, 0) == 1 ? static_cast<unsigned char>(byte) : Closed;
    }
    // The process listening at the other end; 0 when unknown.
    qint64 peerPid() const {
        ucred credentials{};
        socklen_t size = sizeof credentials;
        if (m_fd < 0 || getsockopt(m_fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
            return 0;
        return credentials.pid;
    }

private:
    int m_fd = -1;
};

// The parent of process `pid`; 0 when it is unknown.
qint64 parentOf(qint64 pid) {
    if (pid <= 0)
        return 0;
    // "pid (name) state ppid ...", where the name may hold spaces and parentheses.
    const QByteArray stat = readFile("/proc/" + QString::number(pid) + "/stat");
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() : 0;
}

// Bytes that are no request: the instance drops whoever sends them, without an answer.
const QByteArray Garbage = "GET / HTTP/1.0\r\n\r\n";

// The resident instance of a sandbox's program on a private X server, and the clients that
// hand their popups to it. The clients' environment differs from the instance's in one
// variable, which the recorder writes down; its record grows by one for each start.
class Resident : public ::testing::Test {
protected:
    void SetUp() override {
        if (!session.ok())
            GTEST_SKIP() << "no X server";
        ASSERT_TRUE(QFileInfo(sandbox.residentLink()).isSymLink()) << "no resident instance";
        ASSERT_TRUE(installRecorder());
        sandbox.writeEntryFile(entries());
        session.setVariable("TARNELLO_TAG", "client");
        // No --sync: it would wait forever when the pointer is already there.
        session.xdotool({"mousemove", "300", "200"});
        ASSERT_TRUE(startInstance());
    }
    void TearDown() override {
        if (instance.state() != QProcess::NotRunning) {
            signalInstance(SIGCONT);
            instance.kill();
            instance.waitForFinished(3000);
        }
    }

    bool installRecorder() const {
        if (!QDir(sandbox.dir()).mkpath("bin dir"))
            return false;
        QFile script(sandbox.recorder());
        if (!script.open(QIODevice::WriteOnly))
            return false;
        // The record is appended in one write, so a reader sees each start whole or not at all.
        script.write(
            "#!/bin/sh\n"
            "r=$(pwd; echo \"tag=$TARNELLO_TAG\"; for a; do printf '[%s]\\n' \"$a\"; done)\n"
            "printf '%s\\n' \"$r\" >> '" +
            sandbox.recordFile().toUtf8() + "'\n");
        script.close();
        return script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }
    QByteArray entries() const { return popupEntries(sandbox.recorder()); }
    // What one start of the recorder by a client's choice writes.
    QString startOf(const QString& arguments) const {
        return sandbox.dir() + "/bin dir\ntag=client\n" + arguments;
    }
    QString betaStart() const { return startOf("[eins]\n[zwei drei]\n[$HOME;x]\n"); }
    // Waits until the record is `expected`; a failure shows the record.
    ::testing::AssertionResult recordIs(const QString& expected) const {
        QString record;
        if (Desktop::waitFor([&] {
                return (record = QString::fromUtf8(readFile(sandbox.recordFile()))) == expected;
            }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "record: \"" << record.toStdString() << "\"";
    }

    QProcessEnvironment environment() const {
        auto env = session.environment();
        env.insert("XDG_DATA_HOME", sandbox.dataHome());
        return env;
    }
    QString socketDir() const {
        return session.environment().value("XDG_RUNTIME_DIR") + "/tarnello";
    }
    // The instance's socket; empty while there is none.
    QString socketPath() const {
        const QStringList sockets = QDir(socketDir()).entryList({"resident-*"}, QDir::System);
        return sockets.isEmpty() ? QString() : socketDir() + "/" + sockets.first();
    }
    // Starts the instance and waits until it listens and reads what comes: bytes that are
    // no request get the connection closed.
    bool startInstance() {
        auto env = environment();
        env.insert("TARNELLO_TAG", "instance");
        instance.setProcessEnvironment(env);
        instance.setWorkingDirectory(sandbox.dir());
        instance.setProcessChannelMode(QProcess::ForwardedChannels);
        instance.start(sandbox.residentLink(), {});
        if (!instance.waitForStarted(10000) ||
            !Desktop::waitFor([&] { return !socketPath().isEmpty(); }))
            return false;
        // The socket's file comes a moment before the instance listens at it.
        return Desktop::waitFor([&] {
            RawClient probe(socketPath());
            return probe.send(Garbage) && probe.receive(20000) == RawClient::Closed;
        });
    }
    qint64 instancePid() const { return instance.processId(); }
    void signalInstance(int signal) const {
        ::kill(static_cast<pid_t>(instance.processId()), signal);
    }

    // Starts `client` for `arguments` as the sandbox starts its program, in
    // clientDirectory.
    void start(QProcess& client, const QStringList& arguments = {"werkzeuge"}) const {
        client.setProcessEnvironment(environment());
        client.setWorkingDirectory(clientDirectory.isEmpty() ? sandbox.dir() : clientDirectory);
        client.setProcessChannelMode(QProcess::ForwardedChannels);
        client.start(sandbox.executable(), arguments);
        client.waitForStarted(10000);
    }
    // The client's exit code once it has ended; -1 when it crashed, was killed, or did not
    // end in time (it is then killed).
    static int finish(QProcess& client) {
        if (!client.waitForFinished(20000)) {
            client.kill();
            client.waitForFinished(3000);
            return -1;
        }
        return client.exitStatus() == QProcess::NormalExit ? client.exitCode() : -1;
    }
    // The first window the process shows; empty when none came in time.
    QString windowOf(qint64 pid) const {
        QStringList windows;
        Desktop::waitFor([&] { return !(windows = session.windowsOfPid(pid)).isEmpty(); });
        return windows.value(0);
    }
    bool instanceShowsNothing() const {
        return Desktop::waitFor([&] { return session.windowsOfPid(instancePid()).isEmpty(); });
    }
    // Starts `client` for the popup and returns the first window the instance shows for it
    // (the menu, or a message); empty when none came.
    QString instanceWindow(QProcess& client) {
        return ::instanceWindow(session, instancePid(), [&]() -> QProcess& {
            // The last request's window must not be taken for the new one's.
            instanceShowsNothing();
            start(client);
            return client;
        });
    }
    // A popup request that the instance serves: its menu opens, Escape closes it, and the
    // client ends with 0.
    ::testing::AssertionResult servedByInstance() {
        QProcess request;
        if (instanceWindow(request).isEmpty())
            return ::testing::AssertionFailure() << "no menu of the instance";
        session.xdotool({"key", "Escape"});
        if (const int exitCode = finish(request); exitCode != 0)
            return ::testing::AssertionFailure() << "client's exit code " << exitCode;
        return ::testing::AssertionSuccess();
    }

    X11Session session;
    Sandbox sandbox{session};
    QProcess instance;
    QProcess client;
    QString clientDirectory;
};

// Served by the instance ---------------------------------------------------------------------

TEST_F(Resident, ShowsItsMenuAtThePointerAndStartsTheChoiceAsTheClientWould) {
    const QString menu = instanceWindow(client);
    ASSERT_FALSE(menu.isEmpty());
    const QString geometry = session.xdotool({"getwindowgeometry", menu});
    EXPECT_TRUE(geometry.contains("Position: 300,200")) << geometry.toStdString();
    EXPECT_TRUE(session.windowsOfPid(client.processId()).isEmpty());

    session.xdotool({"key", "b"});
    EXPECT_EQ(finish(client), 0);
    // Started in its own directory, with the client's environment, not the instance's.
    EXPECT_TRUE(recordIs(betaStart()));
    EXPECT_TRUE(instanceShowsNothing());
}

TEST_F(Resident, EscapeStartsNothingAndEndsTheClientWithZero) {
    ASSERT_TRUE(servedByInstance());
    ASSERT_TRUE(servedByInstance());
    EXPECT_FALSE(QFileInfo::exists(sandbox.recordFile()));
}

TEST_F(Resident, RegistersTheUninstallEntryAsARunWithoutItDoes) {
    ASSERT_TRUE(servedByInstance());
    const QByteArray served = readFile(sandbox.registryFile());
    ASSERT_FALSE(served.isEmpty());

    // No instance at all, as on a desktop that never started one.
    instance.kill();
    ASSERT_TRUE(instance.waitForFinished());
    QFile::remove(socketPath());
    ASSERT_TRUE(QFile::remove(sandbox.registryFile()));
    start(client);
    ASSERT_FALSE(windowOf(client.processId()).isEmpty());
    session.xdotool({"key", "Escape"});
    ASSERT_EQ(finish(client), 0);
    EXPECT_EQ(readFile(sandbox.registryFile()), served);
}

TEST_F(Resident, ReadsTheEntryFileAfreshForEachRequest) {
    ASSERT_FALSE(instanceWindow(client).isEmpty());
    session.xdotool({"key", "b"});
    ASSERT_EQ(finish(client), 0);
    ASSERT_TRUE(recordIs(betaStart()));

    sandbox.writeEntryFile("[Werkzeuge]\r\ndelta=\"\"" + sandbox.recorder().toUtf8() +
                           "\" delta\"\r\n");
    ASSERT_FALSE(instanceWindow(client).isEmpty());
    session.xdotool({"key", "d"});
    EXPECT_EQ(finish(client), 0);
    EXPECT_TRUE(recordIs(betaStart() + startOf("[delta]\n")));
}

TEST_F(Resident, ShowsTheApplicationErrorAndPassesOnItsExitCode) {
    // A regular file where the registry's directory belongs.
    QFile blocker(sandbox.dataHome() + "/tarnello");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString dialog = instanceWindow(client);
    ASSERT_FALSE(dialog.isEmpty());
    EXPECT_EQ(session.xdotool({"getwindowname", dialog}), "Anwendungsfehler");
    ASSERT_TRUE(session.answer("^Anwendungsfehler$", "Return"));
    EXPECT_EQ(finish(client), 1);

    ASSERT_TRUE(blocker.remove());
    EXPECT_TRUE(servedByInstance());
}

// A bare program name is looked up and started as the client would: on its PATH, in its
// working directory, neither of which the instance shares.
TEST_F(Resident, StartsABareNameFromTheClientsPathInItsDirectory) {
    sandbox.writeEntryFile("[Werkzeuge]\r\nepsilon=rec.sh epsilon\r\n");
    session.setVariable("PATH", QFileInfo(sandbox.recorder()).path() + ":" +
                                    QProcessEnvironment::systemEnvironment().value("PATH"));
    clientDirectory = sandbox.dataHome();
    ASSERT_FALSE(instanceWindow(client).isEmpty());
    session.xdotool({"key", "e"});
    EXPECT_EQ(finish(client), 0);
    EXPECT_TRUE(recordIs(sandbox.dataHome() + "\ntag=client\n[epsilon]\n"));
}

// Clients that are none, or went away ------------------------------------------------------

// Each bad client comes while the previous ones may still be connected, and the instance goes
// on serving the request that follows each.
TEST_F(Resident, GoesOnServingAfterClientsThatSendNoRequest) {
    // Magic, version, a body length of 200 and ten bytes of the body.
    const QByteArray halfRequest = QByteArray("TRNL\x01\xc8\x00\x00\x00", 9) + "x11=:0,way";
    struct Case {
        const char* name;
        QByteArray bytes;
        bool staysOpen; // while the next request is served
    };
    for (const Case& bad :
         {Case{"garbage", Garbage, true}, Case{"half a request, then gone", halfRequest, false},
          Case{"half a request, kept open", halfRequest, true}}) {
        SCOPED_TRACE(bad.name);
        auto raw = std::make_unique<RawClient>(socketPath());
        ASSERT_TRUE(raw->send(bad.bytes));
        if (!bad.staysOpen)
            raw.reset();
        EXPECT_TRUE(servedByInstance());
        // Dropped without an answer, half a request at the latest when its patience ends.
        if (raw) {
            EXPECT_EQ(raw->receive(30000), RawClient::Closed);
        }
    }
}

TEST_F(Resident, ClosesTheMenuOfAClientThatWentAway) {
    ASSERT_FALSE(instanceWindow(client).isEmpty());
    ::kill(static_cast<pid_t>(client.processId()), SIGKILL);
    EXPECT_TRUE(instanceShowsNothing());
    EXPECT_EQ(finish(client), -1);
    EXPECT_TRUE(servedByInstance());
    EXPECT_FALSE(QFileInfo::exists(sandbox.recordFile()));
}

// Editor and end ------------------------------------------------------------------------------

// The editor is the client's own window: with a parameter the file does not know, the
// instance hands the request back.
TEST_F(Resident, LeavesTheEditorToTheClient) {
    for (const QStringList& arguments : {QStringList{}, QStringList{"Unbekannt"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        start(client, arguments);
        const QString editor = session.waitForWindowNamed("^Einträge hinzufügen$");
        ASSERT_FALSE(editor.isEmpty());
        EXPECT_TRUE(session.windowsOfPid(client.processId()).contains(editor));
        EXPECT_TRUE(session.windowsOfPid(instancePid()).isEmpty());
        session.closeWindow(editor);
        EXPECT_EQ(finish(client), 0);
        EXPECT_TRUE(servedByInstance());
    }
}

TEST_F(Resident, RunsOncePerDisplayAndTakesOverAStaleSocket) {
    QProcess second;
    second.setProcessEnvironment(environment());
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(sandbox.residentLink(), {});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(servedByInstance());

    instance.kill();
    ASSERT_TRUE(instance.waitForFinished());
    ASSERT_FALSE(socketPath().isEmpty());
    ASSERT_TRUE(startInstance());
    EXPECT_TRUE(servedByInstance());
}

TEST_F(Resident, EndsWithItsXServer) {
    const QString socket = socketPath();
    // Whoever listens at the display's socket is its X server, the session's own Xvfb.
    const qint64 xServer = RawClient("/tmp/.X11-unix/X" + session.display().mid(1)).peerPid();
    ASSERT_EQ(parentOf(xServer), ::getpid());
    ASSERT_EQ(::kill(static_cast<pid_t>(xServer), SIGTERM), 0);
    ASSERT_TRUE(instance.waitForFinished(20000));
    EXPECT_EQ(instance.exitStatus(), QProcess::NormalExit);
    EXPECT_FALSE(QFileInfo::exists(socket));
}

// The client runs the popup itself --------------------------------------------------------

// What keeps the instance from serving a client.
enum class Obstacle { StaleSocket, Stopped, Busy, KilledWhileServing };

std::string obstacleName(Obstacle obstacle) {
    switch (obstacle) {
    case Obstacle::StaleSocket:
        return "StaleSocket";
    case Obstacle::Stopped:
        return "Stopped";
    case Obstacle::Busy:
        return "Busy";
    case Obstacle::KilledWhileServing:
        return "KilledWhileServing";
    }
    return {};
}

void PrintTo(Obstacle obstacle, std::ostream* out) {
    *out << obstacleName(obstacle);
}

class ResidentFallback : public Resident, public ::testing::WithParamInterface<Obstacle> {};

TEST_P(ResidentFallback, TheClientShowsItsOwnMenuAndStartsTheChoiceOnce) {
    const Obstacle obstacle = GetParam();
    QProcess first; // the client whose menu keeps the instance busy
    switch (obstacle) {
    case Obstacle::StaleSocket:
        instance.kill();
        ASSERT_TRUE(instance.waitForFinished());
        ASSERT_FALSE(socketPath().isEmpty());
        break;
    case Obstacle::Stopped:
        signalInstance(SIGSTOP);
        break;
    case Obstacle::Busy:
        ASSERT_FALSE(instanceWindow(first).isEmpty());
        break;
    case Obstacle::KilledWhileServing:
        ASSERT_FALSE(instanceWindow(client).isEmpty());
        signalInstance(SIGKILL);
        ASSERT_TRUE(instance.waitForFinished());
        break;
    }
    if (obstacle != Obstacle::KilledWhileServing)
        start(client);
    const QString menu = windowOf(client.processId());
    ASSERT_FALSE(menu.isEmpty());

    QString expected = betaStart();
    if (obstacle == Obstacle::Stopped) {
        // Woken while the client shows its own menu, the instance finds a request whose
        // client no longer waits for it, and must not show a second menu for it.
        signalInstance(SIGCONT);
        RawClient probe(socketPath());
        ASSERT_TRUE(probe.send(Garbage));
        ASSERT_EQ(probe.receive(20000), RawClient::Closed);
        EXPECT_TRUE(session.windowsOfPid(instancePid()).isEmpty());
    }
    if (obstacle == Obstacle::Busy) {
        // The first menu took keyboard and pointer when it opened: the keys go to it, and
        // the second menu, which found both taken, is chosen from by the mouse.
        EXPECT_FALSE(session.windowsOfPid(instancePid()).isEmpty());
        session.xdotool({"key", "Escape"});
        EXPECT_EQ(finish(first), 0);
        ASSERT_TRUE(instanceShowsNothing());
        // The first item, Alpha, lies right below the menu's top edge; beta follows.
        ASSERT_TRUE(session.clickMenuItem(menu, {30, 10}, 36));
        expected = startOf("[alpha]\n");
    } else {
        session.xdotool({"key", "b"});
    }
    EXPECT_EQ(finish(client), 0);
    EXPECT_TRUE(recordIs(expected));
    if (instance.state() == QProcess::Running) {
        EXPECT_TRUE(servedByInstance());
        EXPECT_TRUE(recordIs(expected));
    }
}

INSTANTIATE_TEST_SUITE_P(Resident, ResidentFallback,
                         ::testing::Values(Obstacle::StaleSocket, Obstacle::Stopped, Obstacle::Busy,
                                           Obstacle::KilledWhileServing),
                         [](const auto& info) { return obstacleName(info.param); });

} // namespace
