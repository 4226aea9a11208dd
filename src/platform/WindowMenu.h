#pragma once

#include <QMenu>
#include <functional>

class QAction;
class QWidget;

// A window's system menu with items of our own. Each item carries a command identifier;
// choosing one hands that identifier to the dispatch callback. On Windows the items are
// appended to the window's real system menu. Elsewhere the window manager's menu cannot be
// extended, so this menu stands in for it: a right click on the window's face or Alt+Space
// opens it.
class WindowMenu : public QMenu {
    Q_OBJECT

public:
    static constexpr int SC_MOVE = 0xF010;
    static constexpr int SC_MINIMIZE = 0xF020;
    static constexpr int SC_CLOSE = 0xF060;

    using Dispatch = std::function<void(int command)>;

    // Starts with "Verschieben", "Minimieren" and "Schließen" (the default item). Without a
    // dispatch callback, choices go to handleStandardCommand for `window`.
    explicit WindowMenu(QWidget* window, Dispatch dispatch = {});

    // Appends a plain, enabled item as the last one, with no separator before it.
    QAction* appendItem(int command, const QString& text);
    // Makes the menu reachable from the window the way the platform offers its window menu.
    void install();
    // The window's nativeEvent hands its native messages here first: on Windows the system
    // menu's choices of our items arrive as messages to the window, some of them (those of
    // the menu Qt opens for Alt+Space) through no other way. True when the message was one
    // of them, which is then dispatched; always false elsewhere.
    bool handleNativeEvent(const QByteArray& eventType, void* message, qintptr* result);

    // Hands a chosen command to the dispatch callback, or to handleStandardCommand.
    void dispatch(int command);
    // The item carrying `command`, or null.
    QAction* item(int command) const;

    // Greys the close command of a window's system menu where the platform has one, so that
    // neither that menu nor Alt+F4 closes the window. Elsewhere the window refuses such a
    // close in its closeEvent.
    static void disableClose(QWidget* window);

    // Move, minimise and close on a widget window; every other command is left alone.
    // Returns whether the command was one of these.
    static bool handleStandardCommand(QWidget* window, int command);

private:
    // The platform's side of appendItem and install.
    void appendNative(int command, const QString& text);
    void installNative();

    QWidget* m_window;
    Dispatch m_dispatch;
};
