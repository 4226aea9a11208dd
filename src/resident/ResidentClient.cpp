#include "resident/ResidentClient.h"

#include "handoff/LocalSocket.h"
#include "resident/ResidentServer.h"

#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

ResidentClient::ResidentClient(int fd, ResidentServer& server)
    : QObject(&server), m_fd(fd), m_server(server),
      m_notifier(new QSocketNotifier(fd, QSocketNotifier::Read, this)),
      m_patience(new QTimer(this)) {
    connect(m_notifier, &QSocketNotifier::activated, this, &ResidentClient::readable);
    m_patience->setSingleShot(true);
    connect(m_patience, &QTimer::timeout, this, [this] { finish(); });
    m_patience->start(PatienceMs);
}

ResidentClient::~ResidentClient() {
    // The notifier must not outlive the descriptor it watches.
    delete m_notifier;
    close(m_fd);
}

bool ResidentClient::receive() {
    char buffer[4096];
    for (;;) {
        const ssize_t got = recv(m_fd, buffer, sizeof buffer, 0);
        if (got > 0)
            m_received.append(buffer, static_cast<std::size_t>(got));
        else if (got < 0 && errno == EINTR)
            continue;
        else
            return got < 0 && errno == EAGAIN;
        if (m_received.size() > MaxRequestSize)
            return false;
    }
}

void ResidentClient::readable() {
    const bool open = receive();
    if (m_state == State::Serving) {
        // Nothing more is expected while the menu is open; the end of the connection means
        // that the client was killed or gave up.
        m_received.clear();
        if (!open) {
            m_notifier->setEnabled(false);
            m_state = State::Finished;
            emit m_server.requestAbandoned();
        }
        return;
    }
    if (!open)
        finish();
    else
        advance();
}

void ResidentClient::advance() {
    if (m_state == State::Reading) {
        ParsedRequest parsed = parseRequest(m_received);
        if (parsed.error == RequestError::Incomplete)
            return;
        // A malformed request gets no answer: whatever sent it is not one of our clients.
        if (parsed.error != RequestError::None)
            return finish();
        m_received.erase(0, parsed.size);
        m_request = std::move(parsed.request);
        if (!m_server.acceptable(m_request))
            return finish(std::string_view(&Reply::Refused, 1));
        if (!sendAll(m_fd, std::string_view(&Reply::Accepted, 1)))
            return finish();
        m_state = State::Accepted;
    }
    if (m_state != State::Accepted || m_received.empty())
        return;
    if (m_received.front() != Reply::Go)
        return finish();
    // Two requests may both have been accepted before the first Go came: the second
    // client must not get a menu inside the first one's.
    if (m_server.m_serving)
        return finish(std::string_view(&Reply::Refused, 1));
    m_received.clear();
    m_patience->stop();
    m_state = State::Serving;
    // Other clients are heard (and refused) while the menu's own event loop runs.
    const std::optional<int> code = m_server.serve(m_request);
    if (m_state == State::Finished)
        return finish();
    if (!code)
        return finish(std::string_view(&Reply::Refused, 1));
    const char done[] = {Reply::Done, static_cast<char>(*code)};
    finish(std::string_view(done, sizeof done));
}

void ResidentClient::finish(std::string_view answer) {
    if (!answer.empty())
        sendAll(m_fd, answer);
    m_state = State::Finished;
    m_notifier->setEnabled(false);
    m_patience->stop();
    deleteLater();
}
