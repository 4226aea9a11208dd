// The least a Windows program needs to show a popup menu at the pointer, with no framework
// at all: the native floor the launcher's start-up is measured against under Wine. The
// items are named as in the benchmark's lists, followed by a separator and "Abbrechen".
//   native_menu_floor [entries]   (20 by default)
#include <cstdlib>
#include <cwchar>
#include <windows.h>

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 20;
    // TrackPopupMenu needs a window of this thread to own the menu; it stays hidden, as the
    // launcher's own anchor is invisible.
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"NativeMenuFloor";
    RegisterClassW(&windowClass);
    HWND owner = CreateWindowExW(WS_EX_TOOLWINDOW, windowClass.lpszClassName, L"", WS_POPUP, 0, 0,
                                 1, 1, nullptr, nullptr, windowClass.hInstance, nullptr);

    HMENU menu = CreatePopupMenu();
    for (int i = 1; i <= count; ++i) {
        wchar_t caption[32];
        std::swprintf(caption, 32, L"Programm %d", i);
        AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(i), caption);
    }
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(count + 1), L"Abbrechen");

    POINT pointer{};
    GetCursorPos(&pointer);
    // Without the foreground the menu would not take the keyboard, nor close on a click
    // elsewhere.
    SetForegroundWindow(owner);
    TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD, pointer.x, pointer.y, 0,
                   owner, nullptr);
    DestroyMenu(menu);
    DestroyWindow(owner);
    return 0;
}
