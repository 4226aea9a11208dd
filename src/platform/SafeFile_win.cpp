#include "platform/SafeFileNative.h"

#include <QDir>
#include <QRandomGenerator>
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <windows.h>

namespace {

std::wstring nativePath(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

class Handle {
public:
    explicit Handle(HANDLE handle) : m_handle(handle) {}
    ~Handle() { close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool isValid() const { return m_handle != INVALID_HANDLE_VALUE; }
    void reset(HANDLE handle) {
        close();
        m_handle = handle;
    }
    HANDLE get() const { return m_handle; }
    bool close() {
        const bool closed = !isValid() || CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE m_handle;
};

// Windows (and Wine) replaces no file that is open: not while a launcher reads it, nor while
// a virus scanner, an indexer or a backup looks at it; and while it is being replaced, it
// cannot be opened. Each of these lasts only briefly, so the replacement or the opening is
// tried again for this long before it counts as failed.
constexpr auto BusyTimeout = std::chrono::milliseconds(2000);

bool mayPass(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_ACCESS_DENIED;
}

// The attributes a user may have given the file that a new file would not have.
constexpr DWORD KeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                 FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// A new file beside `target`, named like the copies QSaveFile leaves ("NAME.XXXXXX"), with
// `content` on disk. Empty when it could not be made; nothing is left behind then.
std::wstring writeBeside(const QString& target, const QByteArray& content) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = target + u'.';
        for (int i = 0; i < 6; ++i)
            name += QChar::fromLatin1(letters[QRandomGenerator::global()->bounded(62)]);
        const std::wstring path = nativePath(name);
        Handle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.isValid()) {
            if (GetLastError() == ERROR_FILE_EXISTS)
                continue;
            return {};
        }
        qsizetype written = 0;
        bool ok = true;
        while (ok && written < content.size()) {
            DWORD done = 0;
            const auto chunk = DWORD(std::min<qsizetype>(content.size() - written, 1 << 20));
            ok = WriteFile(file.get(), content.constData() + written, chunk, &done, nullptr) &&
                 done == chunk;
            written += done;
        }
        // Flushed before it replaces the old file, so that a crash of the system leaves
        // either file whole.
        ok = ok && FlushFileBuffers(file.get());
        ok = file.close() && ok;
        if (ok)
            return path;
        DeleteFileW(path.c_str());
        return {};
    }
    return {};
}

} // namespace

// Qt opens files without FILE_SHARE_DELETE, which forbids the rename that replaces the
// file for as long as the reader has it open. This reader allows it, so it is in a writer's
// way only where the system replaces no open file at all; replaceFileNative waits that out.
// In turn the file cannot be opened for a moment while a writer replaces it; that is no
// missing file, and taking it for one would show a launcher no entries.
std::optional<QByteArray> readFileNative(const QString& path) {
    const std::wstring nativeName = nativePath(path);
    const auto deadline = std::chrono::steady_clock::now() + BusyTimeout;
    Handle file(INVALID_HANDLE_VALUE);
    for (;;) {
        file.reset(CreateFileW(nativeName.c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.isValid())
            break;
        if (!mayPass(GetLastError()) || std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    QByteArray content;
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file.get(), &size) && size.QuadPart > 0 && size.QuadPart < (1LL << 30))
        content.reserve(qsizetype(size.QuadPart));
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr))
            return std::nullopt;
        if (got == 0)
            break;
        content.append(buffer, qsizetype(got));
    }
    return content;
}

// The new file takes the old one's place by one rename, as QSaveFile does it, and gets the
// attributes a user may have given the old one, as the mode bits are kept on POSIX.
// ReplaceFileW would keep more (the access control list), but it takes several steps: under
// Wine it left stray copies behind and, when its writer was killed, an empty file.
bool replaceFileNative(const QString& target, const QByteArray& content) {
    const std::wstring targetPath = nativePath(target);
    const std::wstring temporary = writeBeside(target, content);
    if (temporary.empty())
        return false;
    const DWORD attributes = GetFileAttributesW(targetPath.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & KeptAttributes))
        SetFileAttributesW(temporary.c_str(), attributes & KeptAttributes);

    const auto deadline = std::chrono::steady_clock::now() + BusyTimeout;
    for (;;) {
        if (MoveFileExW(temporary.c_str(), targetPath.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD error = GetLastError();
        if (!mayPass(error) || std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    DeleteFileW(temporary.c_str());
    return false;
}
