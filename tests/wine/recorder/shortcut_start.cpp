// Starts the program named by its argument as the shell starts a shortcut in the user's
// Startup folder at logon: the new process learns which shortcut started it. Ends at once
// and leaves the program running.
#include <shlobj.h>
#include <string>
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR program, int) {
    wchar_t* startup = nullptr;
    if (FAILED(SHGetKnownFolderPath(FOLDERID_Startup, 0, nullptr, &startup)))
        return 2;
    std::wstring shortcut = std::wstring(startup) + L"\\Tarnello.lnk";
    CoTaskMemFree(startup);
    std::wstring commandLine = L"\"" + std::wstring(program) + L"\"";
    STARTUPINFOW info{};
    info.cb = sizeof info;
    info.dwFlags = STARTF_TITLEISLINKNAME;
    info.lpTitle = shortcut.data();
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &info, &process))
        return 1;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 0;
}
