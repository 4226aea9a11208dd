/*
 * Holds one local-socket connection as a descriptor, with -1 for none: the constructor settles
 * whether there is one, send and receive use it, and the destructor closes it.
 */
#include "handoff/LocalSocket.h"
#include "handoff/ResidentLink.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

struct ResidentLink::Native {
    int fd = -1;
};

ResidentLink::ResidentLink(const std::string& address, Clock::time_point)
    : m_native(std::make_unique<Native>()) {
    // A local connect never has to be waited for (see connectTo).
    m_native->fd = connectTo(address);
    // The reset to -1 makes connected() false and keeps the destructor from closing the descriptor
    // again.
    if (m_native->fd >= 0 && peerUid(m_native->fd) != geteuid()) {
        close(m_native->fd);
        m_native->fd = -1;
    }
}

ResidentLink::~ResidentLink() {
    if (m_native->fd >= 0)
        close(m_native->fd);
}

bool ResidentLink::connected() const {
    return m_native->fd >= 0;
}

bool ResidentLink::send(std::string_view bytes) {
    return sendAll(m_native->fd, bytes);
}

std::optional<char> ResidentLink::receive(std::optional<Clock::time_point> deadline) {
    for (;;) {
        char byte;
        const ssize_t got = recv(m_native->fd, &byte, 1, 0);
        if (got == 1)
            return byte;
        // Zero means the instance closed its end; after EAGAIN or EINTR the loop goes on to wait.
        if (got == 0 || (errno != EAGAIN && errno != EINTR))
            return std::nullopt;
        int timeout = -1;
        if (deadline) {
            // Rounded up, so 0.4 ms left waits 1 ms instead of spinning on a zero timeout.
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
            if (left.count() <= 0)
                return std::nullopt;
            timeout = static_cast<int>(left.count());
        }
        pollfd readable{m_native->fd, POLLIN, 0};
        // The result can be ignored: the next recv and deadline check decide what happened.
        poll(&readable, 1, timeout);
    }
}

// X11 and Wayland let any client's window be raised by the window manager's own rules.
void ResidentLink::passForeground() {}
