#include "handoff/HandOver.h"

#include "handoff/Executable.h"
#include "handoff/LocalSocket.h"
#include "handoff/ResidentPath.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;

class Connection {
public:
    explicit Connection(int fd) : m_fd(fd) {}
    ~Connection() {
        if (m_fd >= 0)
            close(m_fd);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    int fd() const { return m_fd; }

    // The next byte from the instance; nothing when it closed the connection or none
    // came before `deadline` (an unset deadline waits for ever).
    std::optional<char> receive(std::optional<Clock::time_point> deadline) {
        for (;;) {
            char byte;
            const ssize_t got = recv(m_fd, &byte, 1, 0);
            if (got == 1)
                return byte;
            if (got == 0 || (errno != EAGAIN && errno != EINTR))
                return std::nullopt;
            int timeout = -1;
            if (deadline) {
                const auto left =
                    std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
                if (left.count() <= 0)
                    return std::nullopt;
                timeout = static_cast<int>(left.count());
            }
            pollfd readable{m_fd, POLLIN, 0};
            poll(&readable, 1, timeout);
        }
    }

private:
    int m_fd;
};

std::string workingDirectory() {
    std::string path(4096, '\0');
    if (!getcwd(path.data(), path.size()))
        return {};
    path.resize(std::strlen(path.c_str()));
    return path;
}

bool popupArguments(int argc, char** argv) {
    // The first non-empty argument is the parameter, as the Qt part counts them.
    for (int i = 1; i < argc; ++i) {
        if (*argv[i] != '\0')
            return std::strcmp(argv[i], "/uninstall") != 0;
    }
    return false;
}
} // namespace

std::optional<int> handOver(const std::string& socketPath, const Request& request,
                            std::chrono::milliseconds patience) {
    const auto deadline = Clock::now() + patience;
    const std::string message = encodeRequest(request);
    // No instance reads a request this large (an environment of that size).
    if (message.size() > MaxRequestSize)
        return std::nullopt;
    Connection connection(connectTo(socketPath));
    if (connection.fd() < 0 || peerUid(connection.fd()) != geteuid())
        return std::nullopt;
    if (!sendAll(connection.fd(), message) || connection.receive(deadline) != Reply::Accepted ||
        !sendAll(connection.fd(), std::string_view(&Reply::Go, 1)))
        return std::nullopt;
    // The menu stays open as long as the user likes.
    if (connection.receive(std::nullopt) != Reply::Done)
        return std::nullopt;
    const std::optional<char> code = connection.receive(std::nullopt);
    if (!code)
        return std::nullopt;
    return static_cast<unsigned char>(*code);
}

std::optional<int> handOverPopup(int argc, char** argv) {
    if (!popupArguments(argc, argv))
        return std::nullopt;
    const std::string socketPath = currentResidentSocketPath(false);
    if (socketPath.empty())
        return std::nullopt;
    Request request{
        currentDisplay(), executablePath(), {argv + 1, argv + argc}, workingDirectory(), {}};
    for (char** entry = environ; *entry; ++entry)
        request.environment.emplace_back(*entry);
    return handOver(socketPath, request);
}
