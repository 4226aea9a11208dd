#include "pointer/SwayIpc.h"

#include <QDeadlineTimer>
#include <QtGlobal>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Every message, either way, starts with the magic word, the payload's length and the
// message's type, both in the machine's own byte order.
constexpr char magic[] = {'i', '3', '-', 'i', 'p', 'c'};
constexpr std::uint32_t getOutputs = 3;
constexpr std::size_t headerSize = sizeof magic + 2 * sizeof(std::uint32_t);

// Reads `size` bytes into `into`, false when the socket ends, fails or the deadline passes.
bool readAll(int fd, char* into, std::size_t size, const QDeadlineTimer& deadline) {
    while (size > 0) {
        pollfd ready{fd, POLLIN, 0};
        const int waited = poll(&ready, 1, static_cast<int>(deadline.remainingTime()));
        if (waited == 0 || (waited < 0 && errno != EINTR))
            return false;
        if (waited < 0)
            continue;
        const ssize_t got = read(fd, into, size);
        if (got <= 0)
            return false;
        into += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

QByteArray ask(int fd, std::uint32_t type, const QDeadlineTimer& deadline) {
    char header[headerSize];
    const std::uint32_t noPayload = 0;
    std::memcpy(header, magic, sizeof magic);
    std::memcpy(header + sizeof magic, &noPayload, sizeof noPayload);
    std::memcpy(header + sizeof magic + sizeof noPayload, &type, sizeof type);
    if (send(fd, header, sizeof header, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof header))
        return {};
    if (!readAll(fd, header, sizeof header, deadline) ||
        std::memcmp(header, magic, sizeof magic) != 0)
        return {};
    std::uint32_t length = 0;
    std::uint32_t answered = 0;
    std::memcpy(&length, header + sizeof magic, sizeof length);
    std::memcpy(&answered, header + sizeof magic + sizeof length, sizeof answered);
    // A list of outputs is a few kilobytes; anything near this is no answer to trust.
    constexpr std::uint32_t largest = 16 << 20;
    if (answered != type || length > largest)
        return {};
    QByteArray payload(static_cast<qsizetype>(length), Qt::Uninitialized);
    return readAll(fd, payload.data(), length, deadline) ? payload : QByteArray();
}

} // namespace

QByteArray swayOutputs(int timeoutMs) {
    const QByteArray path = qgetenv("SWAYSOCK");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || static_cast<std::size_t>(path.size()) >= sizeof address.sun_path)
        return {};
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    // A local connect either completes at once or fails at once (a full queue), so it
    // never outlasts the wait either.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return {};
    QByteArray outputs;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        outputs = ask(fd, getOutputs, QDeadlineTimer(timeoutMs));
    close(fd);
    return outputs;
}
