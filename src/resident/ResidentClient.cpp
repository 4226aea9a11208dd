#include "resident/ResidentClient.h"

#include "resident/ClientConnection.h"
#include "resident/ResidentServer.h"

#include <QTimer>

ResidentClient::ResidentClient(ClientConnection* connection, ResidentServer& server)
    : QObject(&server), m_connection(connection), m_server(server), m_patience(new QTimer(this)) {
    m_connection->setParent(this);
    connect(m_connection, &ClientConnection::readable, this, &ResidentClient::readable);
    m_patience->setSingleShot(true);
    connect(m_patience, &QTimer::timeout, this, [this] { finish(); });
    m_patience->start(PatienceMs);
}

ResidentClient::~ResidentClient() = default;

void ResidentClient::readable() {
    const bool open = m_connection->receive(m_received) && m_received.size() <= MaxRequestSize;
    if (m_state == State::Serving) {
        // Nothing more is expected while the menu is open; the end of the connection means
        // that the client was killed or gave up.
        m_received.clear();
        if (!open) {
            m_connection->stopListening();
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
        if (!m_connection->send(std::string_view(&Reply::Accepted, 1)))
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
        m_connection->send(answer);
    m_state = State::Finished;
    m_connection->stopListening();
    m_patience->stop();
    deleteLater();
}
