#pragma once

#include "handoff/Protocol.h"

#include <QObject>
#include <string>

class ClientConnection;
class QTimer;
class ResidentServer;

// One connection to the instance, from its request to the answer. It deletes itself when
// the conversation ends, whichever way.
class ResidentClient : public QObject {
    Q_OBJECT
public:
    // A client that has not reached Go in this time is dropped: half a request must not
    // hold a connection for ever.
    static constexpr int PatienceMs = 2000;

    // Takes over `connection`.
    ResidentClient(ClientConnection* connection, ResidentServer& server);
    ~ResidentClient() override;

private:
    enum class State { Reading, Accepted, Serving, Finished };
    void readable();
    void advance();
    void finish(std::string_view answer = {});

    ClientConnection* m_connection;
    ResidentServer& m_server;
    QTimer* m_patience;
    State m_state = State::Reading;
    std::string m_received;
    Request m_request;
};
