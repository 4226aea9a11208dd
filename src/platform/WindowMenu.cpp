#include "platform/WindowMenu.h"

#include <QAction>
#include <QWidget>
#include <QWindow>

WindowMenu::WindowMenu(QWidget* window, Dispatch dispatch)
    : QMenu(window), m_window(window), m_dispatch(std::move(dispatch)) {
    setObjectName(QStringLiteral("WindowMenu"));
    appendItem(SC_MOVE, QStringLiteral("&Verschieben"));
    appendItem(SC_MINIMIZE, QStringLiteral("Mi&nimieren"));
    setDefaultAction(appendItem(SC_CLOSE, QStringLiteral("&Schließen")));
}

QAction* WindowMenu::appendItem(int command, const QString& text) {
    QAction* action = addAction(text);
    action->setData(command);
    // Queued, so that the menu has closed and its modal loop has returned before a
    // command opens a dialog of its own or moves the window.
    connect(
        action, &QAction::triggered, this, [this, command] { dispatch(command); },
        Qt::QueuedConnection);
    appendNative(command, text);
    return action;
}

void WindowMenu::install() {
    installNative();
}

void WindowMenu::dispatch(int command) {
    if (m_dispatch)
        m_dispatch(command);
    else
        handleStandardCommand(m_window, command);
}

QAction* WindowMenu::item(int command) const {
    for (QAction* action : actions()) {
        if (!action->isSeparator() && action->data().toInt() == command)
            return action;
    }
    return nullptr;
}

bool WindowMenu::handleStandardCommand(QWidget* window, int command) {
    if (!window)
        return false;
    switch (command) {
    case SC_MOVE:
        // The window manager moves the window; without one there is nothing to move it by.
        if (QWindow* handle = window->window()->windowHandle())
            handle->startSystemMove();
        return true;
    case SC_MINIMIZE:
        window->window()->showMinimized();
        return true;
    case SC_CLOSE:
        window->window()->close();
        return true;
    default:
        return false;
    }
}
