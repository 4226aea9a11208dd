#include "platform/WindowMenu.h"

#include <QAction>
#include <QByteArray>
#include <string>

namespace {
// Ahead of windows.h, whose macros bear the same names as these constants.
bool isStandardCommand(int command) {
    return command == WindowMenu::SC_MOVE || command == WindowMenu::SC_MINIMIZE ||
           command == WindowMenu::SC_CLOSE;
}
} // namespace

// clang-format off
#include <windows.h>
// clang-format on

void WindowMenu::appendNative(int command, const QString& text) {
    // The system menu has its own move, minimise and close.
    if (isStandardCommand(command))
        return;
    const std::wstring caption = text.toStdWString();
    AppendMenuW(GetSystemMenu(reinterpret_cast<HWND>(m_window->winId()), FALSE), MF_STRING,
                UINT_PTR(command), caption.c_str());
}

// The window's own system menu is the menu: Alt+Space and the caption's icon open it, and
// the window hands what is chosen in it to handleNativeEvent.
void WindowMenu::installNative() {}

// A choice in the system menu reaches the window as WM_SYSCOMMAND along three ways: posted
// (the menu Windows opens from the caption), sent, or, for the menu Qt opens itself for
// Alt+Space, by a direct call of the window procedure. Qt shows WM_SYSCOMMAND to
// application-wide native event filters only on the first way, but to the window's own
// nativeEvent on all three.
bool WindowMenu::handleNativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    if (eventType != "windows_generic_MSG")
        return false;
    const auto* msg = static_cast<const MSG*>(message);
    if (msg->message != WM_SYSCOMMAND)
        return false;
    // The low four bits of the identifier are the system's own.
    const int command = int(msg->wParam & 0xFFF0);
    QAction* item = this->item(command);
    if (!item || isStandardCommand(command))
        return false;
    // The item dispatches queued: a dialog that the command opens starts its own loop once
    // the menu and the key or click that chose in it are done with.
    item->trigger();
    *result = 0;
    return true;
}

void WindowMenu::disableClose(QWidget* window) {
    EnableMenuItem(GetSystemMenu(reinterpret_cast<HWND>(window->winId()), FALSE), SC_CLOSE,
                   MF_BYCOMMAND | MF_GRAYED);
}
