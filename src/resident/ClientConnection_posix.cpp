/*
 * Reads and writes one client's socket from Qt's event loop. A notifier turns incoming data into
 * readable(), and receive() then drains the descriptor. stopListening() only silences the
 * notifier; the descriptor stays open, so an answer can still be sent until the destructor closes
 * it.
 */
#include "handoff/LocalSocket.h"
#include "handoff/Protocol.h"
#include "resident/ClientConnection.h"

#include <QSocketNotifier>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

struct ClientConnection::Native {
    int fd;
    QSocketNotifier* notifier;
};

ClientConnection::ClientConnection(std::intptr_t handle, QObject* parent)
    : QObject(parent),
      m_native(std::make_unique<Native>(
          Native{static_cast<int>(handle),
                 new QSocketNotifier(static_cast<int>(handle), QSocketNotifier::Read, this)})) {
    connect(m_native->notifier, &QSocketNotifier::activated, this, &ClientConnection::readable);
}

ClientConnection::~ClientConnection() {
    // The notifier must not outlive the descriptor it watches.
    delete m_native->notifier;
    close(m_native->fd);
}

bool ClientConnection::receive(std::string& into) {
    char buffer[4096];
    // Reads until the socket is empty (EAGAIN), the one case that returns true. A result of 0
    // means the client closed its end. Bytes appended before a false return stay in the caller's
    // string.
    for (;;) {
        const ssize_t got = recv(m_native->fd, buffer, sizeof buffer, 0);
        if (got > 0)
            into.append(buffer, static_cast<std::size_t>(got));
        else if (got < 0 && errno == EINTR)
            continue;
        else
            return got < 0 && errno == EAGAIN;
        // A client that keeps sending must not keep the instance reading.
        if (into.size() > MaxRequestSize)
            return false;
    }
}

bool ClientConnection::send(std::string_view bytes) {
    return sendAll(m_native->fd, bytes);
}

void ClientConnection::stopListening() {
    m_native->notifier->setEnabled(false);
}
