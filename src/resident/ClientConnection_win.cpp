#include "handoff/NamedPipe.h"
#include "resident/ClientConnection.h"

#include <QWinEventNotifier>

// One overlapped read is always under way; the notifier hears of its end, which keeps
// what it read and starts the next. Qt waits for the event again only once the notifier's
// signal has returned, and a reader may run a whole menu from readable(): it is told after
// the signal, so that the pipe breaking under that menu is heard.
struct ClientConnection::Native {
    HANDLE pipe;
    OverlappedEvent readDone;
    OVERLAPPED overlapped{};
    QWinEventNotifier* notifier = nullptr;
    char buffer[4096];
    std::string received;
    bool reading = false;
    bool open = true;

    void startRead() {
        overlapped = readDone.overlapped();
        // A read that completes at once signals the event too, and is collected then.
        reading = ReadFile(pipe, buffer, sizeof buffer, nullptr, &overlapped) ||
                  GetLastError() == ERROR_IO_PENDING;
        open = reading;
    }

    // False while the read is still under way.
    bool collect() {
        if (!reading)
            return false;
        DWORD got = 0;
        if (GetOverlappedResult(pipe, &overlapped, &got, FALSE)) {
            received.append(buffer, got);
            reading = false;
            startRead();
            return true;
        }
        if (GetLastError() == ERROR_IO_INCOMPLETE)
            return false;
        reading = false;
        open = false;
        return true;
    }
};

ClientConnection::ClientConnection(std::intptr_t handle, QObject* parent)
    : QObject(parent), m_native(std::make_unique<Native>()) {
    m_native->pipe = reinterpret_cast<HANDLE>(handle);
    m_native->notifier = new QWinEventNotifier(m_native->readDone.handle(), this);
    connect(m_native->notifier, &QWinEventNotifier::activated, this, [this] {
        if (!m_native->collect())
            return;
        // Once the pipe is broken its event stays set, and would be heard for ever.
        if (!m_native->open)
            m_native->notifier->setEnabled(false);
        QMetaObject::invokeMethod(this, &ClientConnection::readable, Qt::QueuedConnection);
    });
    m_native->startRead();
    if (!m_native->open)
        m_native->notifier->setEnabled(false);
}

ClientConnection::~ClientConnection() {
    delete m_native->notifier;
    if (m_native->reading) {
        // The read must end before its buffer goes.
        CancelIoEx(m_native->pipe, &m_native->overlapped);
        DWORD got = 0;
        GetOverlappedResult(m_native->pipe, &m_native->overlapped, &got, TRUE);
    }
    CloseHandle(m_native->pipe);
}

bool ClientConnection::receive(std::string& into) {
    into += m_native->received;
    m_native->received.clear();
    return m_native->open;
}

bool ClientConnection::send(std::string_view bytes) {
    return writeAll(m_native->pipe, bytes.data(), bytes.size());
}

void ClientConnection::stopListening() {
    m_native->notifier->setEnabled(false);
}
