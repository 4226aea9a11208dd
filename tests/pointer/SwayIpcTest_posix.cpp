#include "pointer/SwayDesktop.h"
#include "pointer/SwayIpc.h"

#include <QTemporaryDir>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr std::uint32_t getOutputs = 3;

// A stand-in for sway on a socket of its own, named in SWAYSOCK while it lives: it takes one
// connection, keeps the message it reads and answers with a message of type `type` carrying
// `payload`, or never answers.
class FakeSway {
public:
    explicit FakeSway(std::optional<std::uint32_t> type, QByteArray payload = {})
        : m_path(m_dir.filePath("sway-ipc.sock").toStdString()) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, m_path.c_str(), sizeof address.sun_path - 1);
        m_listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        EXPECT_EQ(bind(m_listening, reinterpret_cast<const sockaddr*>(&address), sizeof address),
                  0);
        EXPECT_EQ(listen(m_listening, 1), 0);
        qputenv("SWAYSOCK", QByteArray::fromStdString(m_path));
        m_thread = std::thread([this, type, payload] {
            const int fd = accept(m_listening, nullptr, nullptr);
            char header[14];
            if (fd < 0 || recv(fd, header, sizeof header, MSG_WAITALL) != sizeof header)
                return;
            m_asked = std::string(header, sizeof header);
            if (type) {
                const auto length = static_cast<std::uint32_t>(payload.size());
                std::memcpy(header + 6, &length, sizeof length);
                std::memcpy(header + 10, &*type, sizeof *type);
                send(fd, header, sizeof header, MSG_NOSIGNAL);
                send(fd, payload.constData(), payload.size(), MSG_NOSIGNAL);
            }
            // Until the other end has gone.
            char rest;
            while (recv(fd, &rest, 1, 0) > 0) {
            }
            close(fd);
        });
    }
    ~FakeSway() {
        // Wakes a thread still waiting for its connection.
        shutdown(m_listening, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        close(m_listening);
        qunsetenv("SWAYSOCK");
    }
    // The message sway got, whole, once the asking end has gone.
    std::string asked() {
        m_thread.join();
        return m_asked;
    }

private:
    QTemporaryDir m_dir;
    std::string m_path;
    int m_listening = -1;
    std::thread m_thread;
    std::string m_asked;
};

// The magic word, the payload's length and the message's type, in the machine's byte order.
std::string messageHeader(std::uint32_t length, std::uint32_t type) {
    std::string header("i3-ipc");
    header.append(reinterpret_cast<const char*>(&length), sizeof length);
    header.append(reinterpret_cast<const char*>(&type), sizeof type);
    return header;
}

TEST(SwayOutputs, AsksSwayForItsOutputsAndReturnsTheAnswer) {
    const QByteArray outputs = R"([{"name": "HEADLESS-1", "focused": true}])";
    FakeSway sway(getOutputs, outputs);
    EXPECT_EQ(swayOutputs(5000), outputs);
    EXPECT_EQ(sway.asked(), messageHeader(0, getOutputs));
}

TEST(SwayOutputs, IsEmptyWithoutAnAnswerToTheQuestion) {
    {
        SCOPED_TRACE("an answer of another type");
        FakeSway sway(getOutputs + 1, "[]");
        EXPECT_EQ(swayOutputs(5000), QByteArray());
    }
    {
        SCOPED_TRACE("no answer: given up after the wait");
        FakeSway sway(std::nullopt);
        EXPECT_EQ(swayOutputs(100), QByteArray());
    }
    {
        SCOPED_TRACE("nobody listening");
        qputenv("SWAYSOCK", "/nonexistent/sway-ipc.sock");
        EXPECT_EQ(swayOutputs(5000), QByteArray());
        qunsetenv("SWAYSOCK");
    }
}

// The cover goes to the screen that sway names, found among Qt's screens by its place; one
// screen needs no question.
TEST(SwayDesktop, FindsTheFocusedOutputAmongTheScreens) {
    const QList<QRect> screens{{0, 0, 1280, 1024}, {1280, 0, 1920, 1080}};
    const QByteArray outputs =
        R"([{"focused": false, "rect": {"x": 0, "y": 0, "width": 1280, "height": 1024}},)"
        R"( {"focused": true, "rect": {"x": 1280, "y": 0, "width": 1920, "height": 1080}}])";
    {
        FakeSway sway(getOutputs, outputs);
        EXPECT_EQ(SwayDesktop().focusedScreen(screens), 1);
    }
    {
        SCOPED_TRACE("an output that is no screen of Qt's");
        FakeSway sway(getOutputs, QByteArray(outputs).replace("1280, \"y\"", "1300, \"y\""));
        EXPECT_EQ(SwayDesktop().focusedScreen(screens), std::nullopt);
    }
    {
        SCOPED_TRACE("one screen: the focused one, yet not asked for");
        FakeSway sway(getOutputs, outputs);
        EXPECT_EQ(SwayDesktop().focusedScreen(screens.mid(1)), std::nullopt);
    }
}

} // namespace
