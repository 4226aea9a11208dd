#include "handoff/NamedPipe.h"
#include "handoff/ResidentLink.h"

namespace {
DWORD millisecondsUntil(ResidentLink::Clock::time_point deadline) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - ResidentLink::Clock::now());
    return left.count() > 0 ? static_cast<DWORD>(left.count()) : 0;
}
} // namespace

struct ResidentLink::Native {
    HANDLE pipe = INVALID_HANDLE_VALUE;
    DWORD instance = 0;
    OverlappedEvent readDone;
};

ResidentLink::ResidentLink(const std::string& address, Clock::time_point deadline)
    : m_native(std::make_unique<Native>()) {
    const std::wstring name = widen(address);
    for (;;) {
        // Identification only: the instance may learn who the client is, not act as it.
        m_native->pipe = CreateFileW(
            name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
            FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
        if (m_native->pipe != INVALID_HANDLE_VALUE)
            break;
        // Busy: the instance has not yet made the next instance of its pipe.
        const DWORD left = millisecondsUntil(deadline);
        if (GetLastError() != ERROR_PIPE_BUSY || left == 0 || !WaitNamedPipeW(name.c_str(), left))
            return;
    }
    // Anyone could make a pipe of this name first; only our own program is trusted with
    // the request and the foreground.
    if (!GetNamedPipeServerProcessId(m_native->pipe, &m_native->instance) ||
        !isOwnProgram(m_native->instance)) {
        CloseHandle(m_native->pipe);
        m_native->pipe = INVALID_HANDLE_VALUE;
    }
}

ResidentLink::~ResidentLink() {
    if (m_native->pipe != INVALID_HANDLE_VALUE)
        CloseHandle(m_native->pipe);
}

bool ResidentLink::connected() const {
    return m_native->pipe != INVALID_HANDLE_VALUE;
}

bool ResidentLink::send(std::string_view bytes) {
    return writeAll(m_native->pipe, bytes.data(), bytes.size());
}

std::optional<char> ResidentLink::receive(std::optional<Clock::time_point> deadline) {
    char byte = 0;
    OVERLAPPED overlapped = m_native->readDone.overlapped();
    DWORD got = 0;
    if (!ReadFile(m_native->pipe, &byte, 1, nullptr, &overlapped) &&
        GetLastError() != ERROR_IO_PENDING)
        return std::nullopt;
    const DWORD wait = deadline ? millisecondsUntil(*deadline) : INFINITE;
    if (WaitForSingleObject(m_native->readDone.handle(), wait) != WAIT_OBJECT_0)
        CancelIoEx(m_native->pipe, &overlapped);
    // After a cancel too: the byte may have come just before it.
    if (!GetOverlappedResult(m_native->pipe, &overlapped, &got, TRUE) || got != 1)
        return std::nullopt;
    return byte;
}

void ResidentLink::passForeground() {
    AllowSetForegroundWindow(m_native->instance);
}
