// Looks into the system menu of a top-level window as Windows keeps it, for the Wine tests:
//   sysmenu TITLE COMMAND [choose]
// prints the caption of the item with the identifier COMMAND (hexadecimal) and whether it
// is "enabled" or "grayed", or "missing"; with "choose" it then sends the window the
// WM_SYSCOMMAND that choosing the item sends. Exits 1 when no window has that title.
#include <cstdio>
#include <cwchar>
#include <string>
#include <windows.h>

namespace {

std::string utf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string bytes(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), bytes.data(), size, nullptr,
                        nullptr);
    return bytes;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3)
        return 2;
    const HWND window = FindWindowW(nullptr, argv[1]);
    if (!window)
        return 1;
    const UINT command = UINT(std::wcstoul(argv[2], nullptr, 16));
    const HMENU menu = GetSystemMenu(window, FALSE);
    wchar_t caption[256] = {};
    const UINT state = menu ? GetMenuState(menu, command, MF_BYCOMMAND) : UINT(-1);
    if (state == UINT(-1)) {
        std::printf("missing\n");
    } else {
        GetMenuStringW(menu, command, caption, 256, MF_BYCOMMAND);
        std::printf("%s %s\n", utf8(caption).c_str(), state & MF_GRAYED ? "grayed" : "enabled");
    }
    if (argc > 3 && std::wcscmp(argv[3], L"choose") == 0)
        PostMessageW(window, WM_SYSCOMMAND, command, 0);
    std::fflush(stdout);
    return 0;
}
