#include "resident/ResidentServer.h"

#include "handoff/LocalSocket.h"
#include "resident/ResidentClient.h"

#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

static void PrintTo(const Request& request, std::ostream* out) {
    *out << "{display \"" << request.display << "\", executable \"" << request.executable
         << "\", directory \"" << request.directory << "\", " << request.arguments.size()
         << " arguments, " << request.environment.size() << " environment entries}";
}

namespace {

using namespace std::string_literals;

// Only a stuck server makes a wait last this long; the test then fails instead of hanging.
constexpr int GuardMs = 10000;

// Runs the event loop, as the instance's own does, until `done` holds or the guard ends.
bool runUntil(const std::function<bool()>& done) {
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    check.setInterval(1);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(GuardMs, &loop, &QEventLoop::quit);
    check.start();
    loop.exec();
    return done();
}

// Runs the event loop for `rounds` passes: short enough for none of the server's timers
// to expire, long enough for it to handle what its sockets already hold.
void runRounds(int rounds) {
    QEventLoop loop;
    QTimer round;
    round.setInterval(0);
    QObject::connect(&round, &QTimer::timeout, &loop, [&] {
        if (--rounds <= 0)
            loop.quit();
    });
    round.start();
    loop.exec();
}

// A client speaking to the server over a real socket, byte by byte as the test says.
class Client {
public:
    explicit Client(const std::string& path) : m_fd(connectTo(path)) {}
    ~Client() { hangUp(); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool connected() const { return m_fd >= 0; }
    bool send(const std::string& bytes) { return sendAll(m_fd, bytes); }
    void hangUp() {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
    }
    // What the server sent until it had sent `count` bytes or closed the connection.
    std::string answer(std::size_t count = SIZE_MAX) {
        runUntil([&] {
            drain();
            return m_closed || m_received.size() >= count;
        });
        return std::exchange(m_received, {});
    }
    bool closedByServer() const { return m_closed; }

private:
    void drain() {
        for (;;) {
            char buffer[256];
            const ssize_t got = recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got > 0) {
                m_received.append(buffer, static_cast<std::size_t>(got));
                continue;
            }
            if (got == 0 || errno != EAGAIN)
                m_closed = true;
            return;
        }
    }

    int m_fd;
    std::string m_received;
    bool m_closed = false;
};

class ResidentServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(server.listen(path)) << strerror(errno);
        QObject::connect(&server, &ResidentServer::requestAbandoned, &server,
                         [this] { ++abandoned; });
    }

    // The menu of a served request runs its own event loop; `whileServing` runs in it, once.
    std::optional<int> serve(const Request& request) {
        served.push_back(request);
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        if (auto during = std::exchange(whileServing, nullptr)) {
            QEventLoop menu;
            QTimer::singleShot(0, &menu, [&] {
                during();
                menu.quit();
            });
            menu.exec();
        }
        --depth;
        return code;
    }

    // A whole conversation of a well-behaved client: all the server answered.
    std::string converse(const Request& request) {
        Client client(path);
        EXPECT_TRUE(client.connected());
        EXPECT_TRUE(client.send(encodeRequest(request)));
        std::string answer = client.answer(1);
        if (answer == "A") {
            EXPECT_TRUE(client.send("G"));
        }
        // The rest, up to the end of the connection: the server may hang up a moment after
        // its last byte.
        answer += client.answer();
        EXPECT_TRUE(client.closedByServer()) << "answered: " << ::testing::PrintToString(answer);
        return answer;
    }

    std::size_t connections() const {
        return server.findChildren<ResidentClient*>(Qt::FindDirectChildrenOnly).size();
    }

    QTemporaryDir dir;
    const std::string path = dir.filePath("resident").toStdString();
    const std::string display = "x11=:5,wayland=";
    const std::string executable = "/opt/tarnello/tarnello";
    const Request request{display, executable, {"Werkzeuge", "a b"}, "/home/user", {"K=v"}};
    std::vector<Request> served;
    std::optional<int> code = 7;
    std::function<void()> whileServing;
    int depth = 0;
    int maxDepth = 0;
    int abandoned = 0;
    ResidentServer server{display, executable, [this](const Request& r) {
                              return serve(r);
                          }};
};

TEST_F(ResidentServerTest, ARequestIsServedAndItsExitCodeReturned) {
    // The largest request a client sends.
    Request largest = request;
    largest.environment.push_back("BIG=");
    largest.environment.back().append(MaxRequestSize - encodeRequest(largest).size(), 'x');
    const struct {
        Request request;
        std::optional<int> code;
        std::string answer;
    } cases[] = {
        {request, 7, "AX\x07"},
        {request, 0, "AX\0"s},
        {request, 255, "AX\xff"},
        // The menu could not be shown: the client shows it itself.
        {request, std::nullopt, "AR"},
        {largest, 3, "AX\x03"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.answer));
        served.clear();
        code = c.code;
        EXPECT_EQ(converse(c.request), c.answer);
        EXPECT_EQ(served, std::vector<Request>{c.request});
    }
    EXPECT_EQ(abandoned, 0);
}

TEST_F(ResidentServerTest, GarbageIsDroppedUnansweredAndTheNextRequestServed) {
    const std::string valid = encodeRequest(request);
    const struct {
        const char* name;
        std::string bytes;
        std::string answer;
    } cases[] = {
        {"not a request", "GET / HTTP/1.0\r\n\r\n", ""},
        {"unknown version", "TRNL\x02" + valid.substr(5), ""},
        {"too long a request, unsent", "TRNL\x01\xff\xff\xff\x7f"s, ""},
        {"no argument count", "TRNL\x01\x04\0\0\0\0\0\0\0"s, ""},
        // Accepted, but what follows is not Go.
        {"request and no Go", valid + "Q", "A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Client client(path);
        ASSERT_TRUE(client.send(c.bytes));
        EXPECT_EQ(client.answer(), c.answer);
        EXPECT_TRUE(client.closedByServer());
        EXPECT_EQ(converse(request), "AX\x07");
    }
    EXPECT_EQ(served.size(), std::size(cases));
}

TEST_F(ResidentServerTest, AClientGoneMidRequestIsForgotten) {
    const std::string valid = encodeRequest(request);
    for (const std::size_t size : {std::size_t{1}, valid.size() / 2, valid.size() - 1}) {
        SCOPED_TRACE(size);
        {
            Client client(path);
            ASSERT_TRUE(client.send(valid.substr(0, size)));
            ASSERT_TRUE(runUntil([&] { return connections() == 1; }));
        }
        // Its descriptor is let go at once, not when its patience runs out.
        runRounds(50);
        EXPECT_EQ(connections(), 0u);
        EXPECT_EQ(converse(request), "AX\x07");
    }
    EXPECT_EQ(served.size(), 3u);
}

TEST_F(ResidentServerTest, ARequestForAnotherDisplayOrExecutableIsRefused) {
    Request otherDisplay = request;
    otherDisplay.display = "x11=:6,wayland=";
    Request otherExecutable = request;
    otherExecutable.executable = "/opt/tarnello-2/tarnello";
    for (const Request& other : {otherDisplay, otherExecutable}) {
        SCOPED_TRACE(::testing::PrintToString(other));
        EXPECT_EQ(converse(other), "R");
    }
    EXPECT_TRUE(served.empty());
}

TEST_F(ResidentServerTest, ARequestWhileOneIsServedIsRefusedAtOnce) {
    std::string second;
    whileServing = [&] {
        second = converse(request);
    };
    EXPECT_EQ(converse(request), "AX\x07");
    EXPECT_EQ(second, "R");
    EXPECT_EQ(served.size(), 1u);
    // And once the menu is closed, requests are served again.
    EXPECT_EQ(converse(request), "AX\x07");
}

// Two clients accepted together, the second saying Go while the first one's menu is open:
// it must be refused, not get a second menu inside the first.
TEST_F(ResidentServerTest, AGoWhileAnotherIsServedIsRefused) {
    Client first(path);
    Client second(path);
    ASSERT_TRUE(first.send(encodeRequest(request)));
    ASSERT_TRUE(second.send(encodeRequest(request)));
    ASSERT_EQ(first.answer(1), "A");
    ASSERT_EQ(second.answer(1), "A");
    std::string secondAnswer;
    whileServing = [&] {
        ASSERT_TRUE(second.send("G"));
        secondAnswer = second.answer();
    };
    ASSERT_TRUE(first.send("G"));
    EXPECT_EQ(first.answer(), "X\x07");
    EXPECT_EQ(secondAnswer, "R");
    EXPECT_EQ(maxDepth, 1);
    EXPECT_EQ(served.size(), 1u);
}

TEST_F(ResidentServerTest, TheServedClientGoingAwayAbandonsItsRequest) {
    Client client(path);
    ASSERT_TRUE(client.send(encodeRequest(request)));
    ASSERT_EQ(client.answer(1), "A");
    bool seen = false;
    // The menu closes when its request is abandoned, as the instance's does.
    whileServing = [&] {
        client.hangUp();
        seen = runUntil([&] { return abandoned > 0; });
    };
    ASSERT_TRUE(client.send("G"));
    ASSERT_TRUE(runUntil([&] { return !served.empty() && depth == 0; }));
    EXPECT_TRUE(seen);
    EXPECT_EQ(abandoned, 1);
    runRounds(50);
    EXPECT_EQ(connections(), 0u);
    EXPECT_EQ(converse(request), "AX\x07");
    EXPECT_EQ(abandoned, 1);
}

TEST_F(ResidentServerTest, AClientOfAnotherUserIsDroppedUnanswered) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to connect as another user";
    // The socket's directory and file normally keep other users out; here they let one in,
    // to show that the server turns them away by itself.
    ASSERT_EQ(chmod(dir.path().toLocal8Bit().constData(), 0755), 0);
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    const std::string bytes = encodeRequest(request) + "G";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only system calls from here: the child of a threaded process. _exit, so that no
        // handler of the test program runs twice (one would remove the server's socket).
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(3);
        const int fd = connectTo(path);
        if (fd < 0)
            _exit(4);
        sendAll(fd, bytes);
        pollfd readable{fd, POLLIN, 0};
        if (poll(&readable, 1, GuardMs) != 1)
            _exit(5);
        char byte;
        const ssize_t got = recv(fd, &byte, 1, 0);
        // Closed, with the request it did not read (a reset) or without.
        if (got == 0 || (got < 0 && errno == ECONNRESET))
            _exit(0);
        _exit(got > 0 ? 1 : 6);
    }
    int status = 0;
    bool ended = false;
    runUntil([&] { return ended = ended || waitpid(child, &status, WNOHANG) == child; });
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    ASSERT_TRUE(ended);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the server answered; more: the client failed";
    EXPECT_TRUE(served.empty());
    EXPECT_EQ(converse(request), "AX\x07");
}

} // namespace
