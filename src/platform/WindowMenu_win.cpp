#include "platform/WindowMenu.h"

#include <QAbstractNativeEventFilter>
#include <QAction>
#include <QCoreApplication>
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

namespace {

// Hands the window's WM_SYSCOMMAND messages for our own items to the menu's items, which
// dispatch them as a choice in the menu does; Windows carries out its standard commands
// itself.
class SystemCommandFilter : public QObject, public QAbstractNativeEventFilter {
public:
    SystemCommandFilter(WindowMenu* menu, QWidget* window)
        : QObject(menu), m_menu(menu), m_window(window) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~SystemCommandFilter() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override {
        const auto* msg = static_cast<const MSG*>(message);
        if (msg->message != WM_SYSCOMMAND ||
            msg->hwnd != reinterpret_cast<HWND>(m_window->effectiveWinId()))
            return false;
        // The low four bits of the identifier are the system's own.
        const int command = int(msg->wParam & 0xFFF0);
        QAction* item = m_menu->item(command);
        if (!item || isStandardCommand(command))
            return false;
        item->trigger();
        return true;
    }

private:
    WindowMenu* m_menu;
    QWidget* m_window;
};

} // namespace

void WindowMenu::appendNative(int command, const QString& text) {
    // The system menu has its own move, minimise and close.
    if (isStandardCommand(command))
        return;
    const std::wstring caption = text.toStdWString();
    AppendMenuW(GetSystemMenu(reinterpret_cast<HWND>(m_window->winId()), FALSE), MF_STRING,
                UINT_PTR(command), caption.c_str());
}

// The window's own system menu is the menu: Alt+Space and the caption's icon open it.
void WindowMenu::installNative() {
    new SystemCommandFilter(this, m_window);
}

void WindowMenu::disableClose(QWidget* window) {
    EnableMenuItem(GetSystemMenu(reinterpret_cast<HWND>(window->winId()), FALSE), SC_CLOSE,
                   MF_BYCOMMAND | MF_GRAYED);
}
