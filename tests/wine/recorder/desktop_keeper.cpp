// Keeps the Wine desktop of its prefix up, as the shell keeps it up on Windows, until the
// prefix's server ends it. Wine closes a desktop one second after the last program using it
// has ended, and a program that starts just then may wait for it forever or end without
// showing anything; runs that start one program after another would now and then meet that.
// Its window is never shown.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    CreateWindowExW(0, L"STATIC", L"desktop_keeper", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                    instance, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    return 0;
}
