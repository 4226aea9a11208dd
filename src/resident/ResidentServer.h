#pragma once

#include "handoff/Protocol.h"

#include <QObject>
#include <functional>
#include <optional>
#include <string>

class ResidentClient;

// Listens for the clients of one user on one display and serves their requests one at a
// time; a request that comes while another is served is refused, so its client runs it
// itself at once instead of waiting for a menu it cannot see.
class ResidentServer : public QObject {
    Q_OBJECT
public:
    // Runs a request: its exit code, or nothing when the client should run it itself.
    using Serve = std::function<std::optional<int>(const Request&)>;

    // Requests for another display or another executable are refused unserved.
    ResidentServer(std::string display, std::string executable, Serve serve,
                   QObject* parent = nullptr);
    ~ResidentServer() override;

    // Starts listening at `address` (a socket's path, a pipe's name); false when that
    // fails, with errno set on POSIX. On Windows it fails too when another process
    // listens there already.
    bool listen(const std::string& address);

signals:
    // The client of the request being served went away; what it asked for is moot.
    void requestAbandoned();

private:
    friend class ResidentClient;
    void acceptClients();
    // What becomes of a complete request: refused, or accepted and waiting for Go.
    bool acceptable(const Request& request) const;
    std::optional<int> serve(const Request& request);

    std::string m_display;
    std::string m_executable;
    Serve m_serve;
    // What listening takes on this system; made by listen(), freed by the destructor.
    struct Native;
    Native* m_native = nullptr;
    bool m_serving = false;
};
