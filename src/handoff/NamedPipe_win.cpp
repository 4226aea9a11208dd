/*
 * Provides the Windows side of the handoff: text conversion, creation of the pipe, the identity
 * check of a process and complete writes. The user's SID ties these together, since
 * createPipeInstance builds the pipe's access rule from it and isOwnProgram compares it with that
 * of another process. Lookups that fail give an empty string, which the callers test before they
 * go on. System memory and handles are held by small owners, so early returns release them.
 */
#include "handoff/Executable.h"
#include "handoff/NamedPipe.h"
#include "handoff/Protocol.h"

#include <memory>
#include <sddl.h>

namespace {
// The SID text and the security descriptor are allocated by the system with LocalAlloc, so delete
// would be wrong for them.
struct LocalFreer {
    void operator()(void* memory) const { LocalFree(memory); }
};

struct HandleCloser {
    // Windows marks failure by null or by INVALID_HANDLE_VALUE depending on the call, and
    // unique_ptr itself skips only null.
    void operator()(HANDLE handle) const {
        if (handle && handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// The user a token of `process` names, as text; empty when it cannot be read.
std::wstring userOf(HANDLE process) {
    HANDLE raw = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &raw))
        return {};
    const Handle token(raw);
    DWORD size = 0;
    // This call is expected to fail: without a buffer it only reports the size needed, which
    // varies with the length of the SID.
    GetTokenInformation(raw, TokenUser, nullptr, 0, &size);
    if (size == 0)
        return {};
    auto buffer = std::make_unique<unsigned char[]>(size);
    if (!GetTokenInformation(raw, TokenUser, buffer.get(), size, &size))
        return {};
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.get())->User.Sid, &text))
        return {};
    const std::unique_ptr<wchar_t, LocalFreer> owned(text);
    // The returned wstring copies the text before owned goes out of scope and frees it.
    return text;
}

std::wstring imageOf(HANDLE process) {
    std::wstring path(32768, L'\0');
    // Capacity on the way in, length without the NUL on the way out.
    DWORD size = static_cast<DWORD>(path.size());
    if (!QueryFullProcessImageNameW(process, 0, path.data(), &size))
        return {};
    path.resize(size);
    return path;
}
} // namespace

std::wstring widen(const std::string& text) {
    if (text.empty())
        return {};
    // The first call measures, the second converts. With an explicit length no closing NUL is
    // counted, so the result has exactly the size of the text.
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

std::string narrow(const wchar_t* text, std::size_t size) {
    // The conversion call treats a length of zero as an error, so empty text is answered here.
    if (size == 0)
        return {};
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(size), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(size), bytes.data(), length, nullptr,
                        nullptr);
    return bytes;
}

std::wstring currentUserSid() {
    return userOf(GetCurrentProcess());
}

std::wstring pipeSecurity(const std::wstring& userSid) {
    // P: protected, nothing inherited; the one entry allows the user everything, which
    // includes making further instances of the pipe.
    return L"D:P(A;;GA;;;" + userSid + L")";
}

HANDLE createPipeInstance(const std::wstring& name, bool first) {
    const std::wstring sid = currentUserSid();
    if (sid.empty())
        return INVALID_HANDLE_VALUE;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(
            pipeSecurity(sid).c_str(), SDDL_REVISION_1, &descriptor, nullptr))
        return INVALID_HANDLE_VALUE;
    const std::unique_ptr<void, LocalFreer> owned(descriptor);
    // The attributes only point to the descriptor, which owned keeps alive until the pipe exists.
    // FALSE keeps child processes from inheriting the handle.
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    DWORD openMode = PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED;
    if (first)
        openMode |= FILE_FLAG_FIRST_PIPE_INSTANCE;
    // Room for the largest request, so that a client never waits for the instance to read.
    return CreateNamedPipeW(
        name.c_str(), openMode,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
        PIPE_UNLIMITED_INSTANCES, 4096, static_cast<DWORD>(MaxRequestSize), 0, &attributes);
}

bool isOwnProgram(DWORD pid) {
    const Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process)
        return false;
    // Both lookups can come back empty, and the comparison below rejects that, so a process that
    // cannot be read never matches.
    const std::wstring user = userOf(process.get());
    const std::wstring image = imageOf(process.get());
    const std::wstring ownImage = widen(executablePath());
    // The file system compares names without regard to case, and so does this.
    return !user.empty() && user == currentUserSid() && !image.empty() &&
           CompareStringOrdinal(image.data(), static_cast<int>(image.size()), ownImage.data(),
                                static_cast<int>(ownImage.size()), TRUE) == CSTR_EQUAL;
}

bool writeAll(HANDLE pipe, const char* bytes, std::size_t size) {
    const OverlappedEvent event;
    while (size > 0) {
        // The OVERLAPPED and the bytes must stay valid while the write is pending; waiting with
        // TRUE below ensures that before the next round reuses the event.
        OVERLAPPED overlapped = event.overlapped();
        DWORD written = 0;
        if (!WriteFile(pipe, bytes, static_cast<DWORD>(size), nullptr, &overlapped) &&
            GetLastError() != ERROR_IO_PENDING)
            return false;
        if (!GetOverlappedResult(pipe, &overlapped, &written, TRUE) || written == 0)
            return false;
        // A write may take only part: 4 of 10 bytes written leaves 6 for the next round.
        bytes += written;
        size -= written;
    }
    return true;
}
