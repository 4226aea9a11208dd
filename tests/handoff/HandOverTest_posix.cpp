#include "handoff/HandOver.h"

#include "handoff/LocalSocket.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::string_literals;

// Only a stuck side waits this long; it then lets go, so that a faulty client fails the
// test instead of hanging it.
constexpr int GuardMs = 10000;

// Waits for `fd` to become readable; false when it did not within the guard.
bool awaitReadable(int fd) {
    pollfd readable{fd, POLLIN, 0};
    return poll(&readable, 1, GuardMs) == 1;
}

// The far end of one connection, as a scripted instance sees it.
class Peer {
public:
    explicit Peer(int fd) : m_fd(fd) {}

    // Reads `count` bytes, or what comes until the client closes.
    void read(std::size_t count) {
        while (count > 0 && awaitReadable(m_fd)) {
            char buffer[256];
            const ssize_t got = recv(m_fd, buffer, std::min(count, sizeof buffer), 0);
            if (got <= 0)
                return;
            received.append(buffer, static_cast<std::size_t>(got));
            count -= static_cast<std::size_t>(got);
        }
    }
    // Reads until the client closes the connection.
    void readToEnd() { read(SIZE_MAX); }
    void send(const std::string& bytes) { sendAll(m_fd, bytes); }

    std::string received;

private:
    int m_fd;
};

// An instance on a real socket, run by a thread: it serves one connection by `script`.
class FakeInstance {
public:
    FakeInstance(const std::string& path, std::function<void(Peer&)> script)
        : m_listener(listenAt(path)) {
        if (m_listener < 0)
            return;
        m_thread = std::thread([this, script = std::move(script)] {
            if (!awaitReadable(m_listener))
                return;
            const int fd = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                return;
            Peer peer(fd);
            script(peer);
            close(fd);
            m_received = peer.received;
        });
    }
    ~FakeInstance() {
        if (m_thread.joinable())
            m_thread.join();
        if (m_listener >= 0)
            close(m_listener);
    }
    bool listening() const { return m_listener >= 0; }
    // All the client sent; waits for the conversation to end.
    std::string received() {
        if (m_thread.joinable())
            m_thread.join();
        return m_received;
    }

private:
    int m_listener;
    std::thread m_thread;
    std::string m_received;
};

class HandOver : public ::testing::Test {
protected:
    QTemporaryDir dir;
    const std::string path = dir.filePath("resident").toStdString();
    const Request request{"x11=:0,wayland=",
                          "/opt/tarnello/tarnello",
                          {"Werkzeuge", "b c"},
                          "/home/user",
                          {"PATH=/usr/bin:/bin", "LANG=de_DE.UTF-8"}};
    const std::string encoded = encodeRequest(request);
};

TEST_F(HandOver, NobodyListeningLeavesTheRequestToTheClient) {
    EXPECT_EQ(handOver(path, request), std::nullopt);

    // The socket of an instance that ended without removing it.
    const int stale = listenAt(path);
    ASSERT_GE(stale, 0);
    close(stale);
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(handOver(path, request), std::nullopt);
}

TEST_F(HandOver, TheClientGetsTheExitCodeOnlyFromAnInstanceThatServedIt) {
    // After its answer the instance either hangs up or listens until the client does.
    const auto answer = [](std::string bytes, bool hangUp) {
        return [=](Peer& peer) {
            peer.send(bytes);
            if (!hangUp)
                peer.readToEnd();
        };
    };
    const auto goThen = [](std::string bytes, bool hangUp) {
        return [=](Peer& peer) {
            peer.send("A");
            peer.read(1);
            peer.send(bytes);
            if (!hangUp)
                peer.readToEnd();
        };
    };
    const struct {
        const char* name;
        std::function<void(Peer&)> script;
        std::optional<int> code;
        bool saysGo;
    } cases[] = {
        {"Done with 3", goThen("X\x03", false), 3, true},
        {"Done with 255", goThen("X\xff", false), 255, true},
        {"Done with 0", goThen("X\0"s, false), 0, true},
        {"refused at once", answer("R", false), std::nullopt, false},
        {"an unknown answer", answer("?", false), std::nullopt, false},
        {"refused after Go", goThen("R", false), std::nullopt, true},
        {"gone after accepting", answer("A", true), std::nullopt, false},
        {"gone while serving", goThen("", true), std::nullopt, true},
        {"gone after Done without its code", goThen("X", true), std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeInstance instance(path, [&](Peer& peer) {
            peer.read(encoded.size());
            c.script(peer);
        });
        ASSERT_TRUE(instance.listening());
        // The patience is generous so that a slow thread cannot make the client give up.
        EXPECT_EQ(handOver(path, request, std::chrono::milliseconds(GuardMs)), c.code);
        EXPECT_EQ(instance.received(), c.saysGo ? encoded + "G" : encoded);
    }
}

TEST_F(HandOver, AnInstanceThatNeverAnswersIsGivenUp) {
    FakeInstance instance(path, [](Peer& peer) { peer.readToEnd(); });
    ASSERT_TRUE(instance.listening());
    EXPECT_EQ(handOver(path, request), std::nullopt);
    // The client closed without saying Go: the instance can no longer show a second menu.
    EXPECT_EQ(instance.received(), encoded);
}

TEST_F(HandOver, OnlyARequestAnInstanceWouldReadIsSent) {
    // An environment that fills the request up to the limit an instance reads.
    Request largest = request;
    largest.environment.push_back("BIG=");
    largest.environment.back().append(MaxRequestSize - encodeRequest(largest).size(), 'x');
    const std::string largestEncoded = encodeRequest(largest);
    ASSERT_EQ(largestEncoded.size(), MaxRequestSize);
    {
        FakeInstance instance(path, [&](Peer& peer) {
            peer.read(largestEncoded.size());
            peer.send("A");
            peer.read(1);
            peer.send("X\x05");
            peer.readToEnd();
        });
        ASSERT_TRUE(instance.listening());
        EXPECT_EQ(handOver(path, largest, std::chrono::milliseconds(GuardMs)), 5);
        EXPECT_EQ(instance.received(), largestEncoded + "G");
    }

    Request tooLarge = largest;
    tooLarge.environment.back().push_back('x');
    const int listener = listenAt(path);
    ASSERT_GE(listener, 0);
    EXPECT_EQ(handOver(path, tooLarge, std::chrono::milliseconds(GuardMs)), std::nullopt);
    pollfd pending{listener, POLLIN, 0};
    EXPECT_EQ(poll(&pending, 1, 0), 0) << "the client connected";
    close(listener);
}

TEST_F(HandOver, AnInstanceOfAnotherUserIsNotTold) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run an instance as another user";
    constexpr uid_t Nobody = 65534;
    ASSERT_EQ(chown(dir.path().toLocal8Bit().constData(), Nobody, Nobody), 0);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only system calls from here: the child of a threaded process. _exit, so that no
        // handler of the test program runs twice.
        close(ready[0]);
        if (setgid(Nobody) != 0 || setuid(Nobody) != 0)
            _exit(3);
        const int listener = listenAt(path);
        if (listener < 0)
            _exit(4);
        (void)!write(ready[1], "1", 1);
        if (!awaitReadable(listener))
            _exit(5);
        const int fd = accept4(listener, nullptr, nullptr, 0);
        if (fd < 0 || !awaitReadable(fd))
            _exit(6);
        char byte;
        // The client must close without sending anything.
        _exit(recv(fd, &byte, 1, 0) == 0 ? 0 : 1);
    }
    close(ready[1]);
    char byte;
    const bool listening = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    if (listening) {
        EXPECT_EQ(handOver(path, request, std::chrono::milliseconds(GuardMs)), std::nullopt);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the client sent its request; more: setup failed";
}

} // namespace
