#pragma once

#include <QObject>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The instance's end of one client's connection: a socket's descriptor on POSIX, a pipe
// instance on Windows, closed with the object. It tells when something has come.
class ClientConnection : public QObject {
    Q_OBJECT
public:
    // Takes over `handle`, connected and set not to block.
    explicit ClientConnection(std::intptr_t handle, QObject* parent = nullptr);
    ~ClientConnection() override;

    // Appends what has come to `into`; false when the client has closed its end or the
    // connection failed.
    bool receive(std::string& into);
    // Writes all of `bytes`; false when the client has gone.
    bool send(std::string_view bytes);
    // No readable() from now on.
    void stopListening();

signals:
    void readable();

private:
    struct Native;
    std::unique_ptr<Native> m_native;
};
