#pragma once

#include <QMenu>
#include <functional>

class QAction;
class QWidget;

// The window menu that the window manager would offer, owned by the window itself because
// the window manager's own menu cannot be extended. Each item carries a command identifier;
// choosing one hands that identifier to the dispatch callback.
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
    // The item carrying `command`, or null.
    QAction* item(int command) const;

    // Move, minimise and close on a widget window; every other command is left alone.
    // Returns whether the command was one of these.
    static bool handleStandardCommand(QWidget* window, int command);

private:
    QWidget* m_window;
    Dispatch m_dispatch;
};
