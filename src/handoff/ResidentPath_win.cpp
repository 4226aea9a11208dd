#include "handoff/NamedPipe.h"
#include "handoff/ResidentPath.h"

namespace {
DWORD sessionId() {
    DWORD session = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &session);
    return session;
}
} // namespace

// A Windows session has one interactive desktop, and its pipes are the session's own.
std::string currentDisplay() {
    return "session=" + std::to_string(sessionId());
}

std::string currentResidentSocketPath(bool) {
    // The user's SID keeps users apart, the session id one user's sessions (a user
    // logged on twice, through Remote Desktop say): each has an instance of its own.
    const std::wstring sid = currentUserSid();
    if (sid.empty())
        return {};
    return "\\\\.\\pipe\\tarnello-resident-" + narrow(sid) + "-" + std::to_string(sessionId());
}

const char* noResidentAddressReason() {
    return "the user's SID, which names the pipe, cannot be read";
}

const char* residentScope() {
    return "this user and session";
}
