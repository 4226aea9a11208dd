#include "handoff/NamedPipe.h"
#include "resident/ClientConnection.h"
#include "resident/ResidentClient.h"
#include "resident/ResidentServer.h"

#include <QWinEventNotifier>
#include <cerrno>

// One instance of the pipe always waits for the next client; each that connects goes to
// a ResidentClient, and a new instance takes its place.
struct ResidentServer::Native {
    std::wstring name;
    HANDLE waiting = INVALID_HANDLE_VALUE;
    OverlappedEvent connected;
    OVERLAPPED overlapped{};
    QWinEventNotifier* notifier = nullptr;

    // Set when the client connected before ConnectNamedPipe was called: the overlapped
    // operation then never started, and tells nothing.
    bool clientReady = false;

    // Waits for a client on a new instance of the pipe; false when none can be made.
    bool wait(bool first) {
        for (int attempt = 0; attempt < 3; ++attempt, first = false) {
            waiting = createPipeInstance(name, first);
            if (waiting == INVALID_HANDLE_VALUE)
                return false;
            overlapped = connected.overlapped();
            clientReady = false;
            const DWORD error =
                ConnectNamedPipe(waiting, &overlapped) ? ERROR_PIPE_CONNECTED : GetLastError();
            if (error == ERROR_IO_PENDING)
                return true;
            if (error == ERROR_PIPE_CONNECTED) {
                clientReady = true;
                SetEvent(connected.handle());
                return true;
            }
            // A client that came and went at once; the next one gets a new instance.
            CloseHandle(waiting);
            waiting = INVALID_HANDLE_VALUE;
        }
        return false;
    }

    void stopWaiting() {
        if (waiting == INVALID_HANDLE_VALUE)
            return;
        if (!clientReady) {
            // The connect must end before its OVERLAPPED goes.
            CancelIoEx(waiting, &overlapped);
            DWORD ignored = 0;
            GetOverlappedResult(waiting, &overlapped, &ignored, TRUE);
        }
        CloseHandle(waiting);
        waiting = INVALID_HANDLE_VALUE;
    }
};

ResidentServer::~ResidentServer() {
    qDeleteAll(findChildren<ResidentClient*>(Qt::FindDirectChildrenOnly));
    if (m_native) {
        delete m_native->notifier;
        m_native->stopWaiting();
    }
    delete m_native;
}

bool ResidentServer::listen(const std::string& address) {
    delete m_native;
    m_native = new Native;
    m_native->name = widen(address);
    // The first instance of the name is ours or the listen fails: one instance per user
    // and session.
    if (!m_native->wait(true)) {
        errno = GetLastError() == ERROR_ACCESS_DENIED ? EADDRINUSE : EIO;
        return false;
    }
    m_native->notifier = new QWinEventNotifier(m_native->connected.handle(), this);
    connect(m_native->notifier, &QWinEventNotifier::activated, this,
            &ResidentServer::acceptClients);
    return true;
}

void ResidentServer::acceptClients() {
    Native& native = *m_native;
    DWORD ignored = 0;
    if (native.waiting == INVALID_HANDLE_VALUE ||
        (!native.clientReady &&
         !GetOverlappedResult(native.waiting, &native.overlapped, &ignored, FALSE) &&
         GetLastError() == ERROR_IO_INCOMPLETE))
        return;
    const HANDLE pipe = native.waiting;
    ResetEvent(native.connected.handle());
    // The next instance first: with none left the name would vanish for a moment, and a
    // client coming then would think that no instance runs.
    if (!native.wait(false))
        native.notifier->setEnabled(false);
    // The pipe admits only the user already; whatever connects must also be our own
    // program before it can make the instance start anything.
    DWORD client = 0;
    if (GetNamedPipeClientProcessId(pipe, &client) && isOwnProgram(client))
        new ResidentClient(new ClientConnection(reinterpret_cast<std::intptr_t>(pipe)), *this);
    else
        CloseHandle(pipe);
}
