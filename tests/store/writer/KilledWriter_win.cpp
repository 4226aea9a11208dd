/*
 * Starts this program again for each request, with the pipe as the new process's standard output,
 * and follows it as far as the request says before ending it. startWriter hands back the process
 * handles and a stream to read; the serving loop closes both. The exit code tells afterwards
 * whether the kill ended the writer or it had already ended by itself.
 */
#include "KilledWriter.h"

#include <QDir>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <thread>
#include <windows.h>

namespace {

// The exit code TerminateProcess gives a killed writer; one that ends by itself exits with
// 0 or 1.
constexpr UINT KilledCode = 0x4B111;

// Nothing is escaped, so the argument must contain no quotes and must not end in a backslash,
// which would swallow the closing quote.
std::wstring quoted(const QString& argument) {
    return L"\"" + argument.toStdWString() + L"\"";
}

// A writer of the stress sequence from `first` on, whose standard output comes back through
// `*out`. False when it could not be started.
bool startWriter(const QString& file, quint32 seed, long long first, PROCESS_INFORMATION& writer,
                 std::FILE** out) {
    wchar_t self[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, self, DWORD(std::size(self)));
    // When the path does not fit, the function returns the buffer's size, so a length equal to it
    // means a truncated path.
    if (length == 0 || length >= std::size(self))
        return false;
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0))
        return false;
    // The pipe was created with both ends inheritable. The writer is to receive the write end
    // only.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    std::wstring commandLine = L"\"" + std::wstring(self, length) + L"\" --stress-writer " +
                               quoted(QDir::toNativeSeparators(file)) + L' ' +
                               std::to_wstring(seed) + L' ' + std::to_wstring(first);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = INVALID_HANDLE_VALUE;
    startup.hStdOutput = writeEnd;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    // Handle inheritance must be on for the writer to get its standard output. CreateProcessW may
    // modify the command line, hence the writable buffer.
    const bool started = CreateProcessW(self, commandLine.data(), nullptr, nullptr, TRUE,
                                        DETACHED_PROCESS, nullptr, nullptr, &startup, &writer);
    // Only the writer holds the write end now, so the pipe ends when the writer does.
    CloseHandle(writeEnd);
    if (!started) {
        CloseHandle(readEnd);
        return false;
    }
    // The descriptor takes over the handle, so closing the stream later closes the pipe too. Text
    // mode turns the CR LF of the writer's lines back into LF.
    const int fd = _open_osfhandle(intptr_t(readEnd), _O_RDONLY | _O_TEXT);
    *out = fd < 0 ? nullptr : _fdopen(fd, "r");
    // The writer is already running at this point and would go on without anyone to end it.
    if (!*out) {
        TerminateProcess(writer.hProcess, KilledCode);
        CloseHandle(writer.hProcess);
        CloseHandle(writer.hThread);
        return false;
    }
    return true;
}

} // namespace

int serveKilledWriters(const QString& file, quint32 seed) {
    long long first = 0;
    int completed = 0;
    long delay = 0;
    while (std::scanf("%lld %d %ld", &first, &completed, &delay) == 3) {
        std::fflush(stdout);
        PROCESS_INFORMATION writer{};
        std::FILE* in = nullptr;
        if (!startWriter(file, seed, first, writer, &in)) {
            std::fprintf(stderr, "starting a writer failed: error %lu\n", GetLastError());
            return 1;
        }
        bool alive = true;
        for (int i = 0; i < completed && alive; ++i)
            alive = passOn(in);
        if (alive)
            std::this_thread::sleep_for(std::chrono::microseconds(delay));
        TerminateProcess(writer.hProcess, KilledCode);
        // TerminateProcess returns before the process is gone. Without the wait the exit code
        // could still read as "still active". A writer that had ended earlier keeps its own code.
        WaitForSingleObject(writer.hProcess, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(writer.hProcess, &code);
        CloseHandle(writer.hProcess);
        CloseHandle(writer.hThread);
        // Numbers reported between the last relayed line and the kill are still in the pipe and
        // must come out before "killed".
        while (passOn(in)) {
        }
        std::fclose(in);
        if (code != KilledCode) {
            std::fprintf(stderr, "writer exited with code %lu\n", code);
            std::printf("ended\n");
            return 1;
        }
        std::printf("killed\n");
        std::fflush(stdout);
    }
    return 0;
}
