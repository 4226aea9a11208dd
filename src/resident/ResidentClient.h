#pragma once

#include "handoff/Protocol.h"

#include <QObject>
#include <string>

class QSocketNotifier;
class QTimer;
class ResidentServer;

// One connection to the instance, from its request to the answer. It deletes itself when
// the conversation ends, whichever way.
class ResidentClient : public QObject {
    Q_OBJECT
public:
    // A client that has not reached Go in this time is dropped: half a request must not
    // hold a descriptor for ever.
    static constexpr int PatienceMs = 2000;

    ResidentClient(int fd, ResidentServer& server);
    ~ResidentClient() override;

private:
    enum class State { Reading, Accepted, Serving, Finished };
    void readable();
    // Reads what has come; false when the peer has closed its end or failed.
    bool receive();
    void advance();
    void finish(std::string_view answer = {});

    int m_fd;
    ResidentServer& m_server;
    QSocketNotifier* m_notifier;
    QTimer* m_patience;
    State m_state = State::Reading;
    std::string m_received;
    Request m_request;
};
