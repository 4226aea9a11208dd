#pragma once

#include <string>
#include <windows.h>

// What client and instance share of the named pipe between them. Text crosses the pipe
// as UTF-8; Windows takes it as UTF-16.

std::wstring widen(const std::string& text);
std::string narrow(const wchar_t* text, std::size_t size);
inline std::string narrow(const std::wstring& text) {
    return narrow(text.data(), text.size());
}

// The current user's SID as text ("S-1-5-21-…"); empty when the system does not tell.
std::wstring currentUserSid();
// The security descriptor of the instance's pipe: full access for the user, nobody else,
// and no access inherited from elsewhere.
std::wstring pipeSecurity(const std::wstring& userSid);

// A new instance of the pipe `name`, waiting for a client, opened for overlapped use and
// refusing clients from other machines; with `first`, only when no instance of that name
// exists yet (another process that holds it makes this fail). INVALID_HANDLE_VALUE on
// failure, with the error left for GetLastError.
HANDLE createPipeInstance(const std::wstring& name, bool first);

// Whether process `pid` runs as the current user and from the same executable file: the
// only kind of process either end of the pipe talks to.
bool isOwnProgram(DWORD pid);

// A manual-reset event for overlapped operations, closed with the object.
class OverlappedEvent {
public:
    OverlappedEvent() : m_event(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~OverlappedEvent() {
        if (m_event)
            CloseHandle(m_event);
    }
    OverlappedEvent(const OverlappedEvent&) = delete;
    OverlappedEvent& operator=(const OverlappedEvent&) = delete;
    // A fresh OVERLAPPED that signals this event.
    OVERLAPPED overlapped() const {
        OVERLAPPED o{};
        o.hEvent = m_event;
        return o;
    }
    HANDLE handle() const { return m_event; }

private:
    HANDLE m_event;
};

// Writes all of `bytes` to `pipe` (opened for overlapped use) and waits until they are
// written; false when the other end has gone.
bool writeAll(HANDLE pipe, const char* bytes, std::size_t size);
