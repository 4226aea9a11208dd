/*
 * Decides whether this process was launched through an argument-free shortcut in the user's
 * Startup folder, by comparing that folder with the directory of the shortcut path that Windows
 * puts in the startup title.
 */
#include "handoff/NamedPipe.h"
#include "handoff/ResidentStart.h"
#include "platform/CommandLine.h"

#include <QString>
#include <shlobj.h>

namespace {
std::wstring startupFolder() {
    wchar_t* path = nullptr;
    std::wstring folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Startup, 0, nullptr, &path)))
        folder = path;
    // The buffer must be freed even when the call failed; freeing null does nothing.
    CoTaskMemFree(path);
    return folder;
}

// The directory part of a path, without its last backslash.
std::wstring directoryOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}
} // namespace

bool startedAsResident() {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    if (!(startup.dwFlags & STARTF_TITLEISLINKNAME) || !startup.lpTitle ||
        paramCountOf(QString::fromWCharArray(GetCommandLineW())) != 0)
        return false;
    const std::wstring folder = startupFolder();
    const std::wstring shortcutFolder = directoryOf(startup.lpTitle);
    // Without the empty check, an unknown Startup folder could match a title that has no directory
    // part. The comparison ignores case, as Windows paths do.
    return !folder.empty() &&
           CompareStringOrdinal(folder.data(), static_cast<int>(folder.size()),
                                shortcutFolder.data(), static_cast<int>(shortcutFolder.size()),
                                TRUE) == CSTR_EQUAL;
}
