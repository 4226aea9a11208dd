// A stranger at the resident instance's pipe: a program of the same user that is not
// Tarnello. It finds the pipe by the rule the instance names it by (the user's SID and
// the session id) and writes what it learns to standard output:
//   pipe_probe security   the pipe's access list as SDDL, then the user's SID
//   pipe_probe garbage    sends bytes that are no request: "closed" when the pipe was
//                         closed unanswered, "answered" when something came back
//   pipe_probe squat      takes the pipe's name before any instance, waits up to 120 s for
//                         a client and its first byte, and tells "request" or "nothing"
//                         ("no client" when none came)
// Exit code 2 when the pipe cannot be opened (after "error" and the system's error
// code) or made.
#include <aclapi.h>
#include <cstdio>
#include <sddl.h>
#include <string>
#include <windows.h>

namespace {
std::wstring userSid() {
    HANDLE token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
    unsigned char buffer[256];
    DWORD size = 0;
    std::wstring text;
    wchar_t* sid = nullptr;
    if (GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size) &&
        ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &sid)) {
        text = sid;
        LocalFree(sid);
    }
    CloseHandle(token);
    return text;
}

std::wstring pipeName() {
    DWORD session = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &session);
    return L"\\\\.\\pipe\\tarnello-resident-" + userSid() + L"-" + std::to_wstring(session);
}

void print(const std::wstring& line) {
    std::printf("%ls\n", line.c_str());
    std::fflush(stdout);
}

HANDLE openPipe() {
    const std::wstring name = pipeName();
    for (;;) {
        HANDLE pipe = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE | READ_CONTROL, 0,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
        // Busy: the instance is just making the next instance of its pipe.
        if (pipe != INVALID_HANDLE_VALUE || GetLastError() != ERROR_PIPE_BUSY ||
            !WaitNamedPipeW(name.c_str(), 10000)) {
            if (pipe == INVALID_HANDLE_VALUE)
                std::printf("error %lu\n", GetLastError());
            return pipe;
        }
    }
}

int security() {
    HANDLE pipe = openPipe();
    if (pipe == INVALID_HANDLE_VALUE)
        return 2;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    wchar_t* text = nullptr;
    if (GetSecurityInfo(pipe, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                        nullptr, nullptr, &descriptor) != ERROR_SUCCESS ||
        !ConvertSecurityDescriptorToStringSecurityDescriptorW(
            descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr))
        return 1;
    print(text);
    print(userSid());
    LocalFree(text);
    LocalFree(descriptor);
    CloseHandle(pipe);
    return 0;
}

int garbage() {
    HANDLE pipe = openPipe();
    if (pipe == INVALID_HANDLE_VALUE)
        return 2;
    const char bytes[] = "GET / HTTP/1.0\r\n\r\n";
    DWORD written = 0;
    WriteFile(pipe, bytes, sizeof bytes - 1, &written, nullptr);
    char answer = 0;
    DWORD got = 0;
    // A blocking read: the instance either answers or closes the pipe.
    print(ReadFile(pipe, &answer, 1, &got, nullptr) && got == 1 ? L"answered" : L"closed");
    CloseHandle(pipe);
    return 0;
}

int squat() {
    HANDLE pipe =
        CreateNamedPipeW(pipeName().c_str(),
                         PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE | FILE_FLAG_OVERLAPPED,
                         PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 65536, 0, nullptr);
    if (pipe == INVALID_HANDLE_VALUE)
        return 2;
    print(L"listening");
    OVERLAPPED overlapped{};
    overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!ConnectNamedPipe(pipe, &overlapped) && GetLastError() == ERROR_IO_PENDING &&
        WaitForSingleObject(overlapped.hEvent, 120000) != WAIT_OBJECT_0) {
        print(L"no client");
        return 0;
    }
    char byte = 0;
    DWORD got = 0;
    OVERLAPPED read{};
    read.hEvent = overlapped.hEvent;
    ResetEvent(read.hEvent);
    bool request = false;
    // A client that has gone already fails the read at once; nothing is then under way.
    if (ReadFile(pipe, &byte, 1, nullptr, &read) || GetLastError() == ERROR_IO_PENDING) {
        if (WaitForSingleObject(read.hEvent, 10000) != WAIT_OBJECT_0)
            CancelIoEx(pipe, &read);
        request = GetOverlappedResult(pipe, &read, &got, TRUE) && got == 1;
    }
    print(request ? L"request" : L"nothing");
    CloseHandle(pipe);
    return 0;
}
} // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode == L"security")
        return security();
    if (mode == L"garbage")
        return garbage();
    if (mode == L"squat")
        return squat();
    return 3;
}
