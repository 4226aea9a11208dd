#pragma once

#include "Desktop.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// libatspi's object, declared as libatspi does; its header stays out of the tests' own.
typedef struct _AtspiAccessible AtspiAccessible;

// What a screen reader learns of one accessible object.
struct AccessibleNode {
    QString role; // AT-SPI's role name: "frame", "push button", "menu item" …
    QString name;
    QString description;
    QStringList states; // "focused", "enabled" …
    int indexInParent = -1;
    QString parentRole;
    QString parentName;
};

// A private session bus, with the accessibility bus that it starts on demand, and a client on
// the accessibility bus as a screen reader is: it tells the bus whether a screen reader runs,
// listens to the programs' focus events and reads their accessible objects through AT-SPI.
// Programs started in it (a Sandbox of it) run on `desktop` with that session bus.
// One per test process: the client's connection lasts as long as the process.
class ScreenReader : public Desktop {
public:
    // With `onDisplay`, the accessibility bus is announced on the desktop's X display too, as
    // in an X11 session, where Qt's bridge finds it there at once; without, a program finds it
    // only through the session bus, once that has answered, as on Wayland.
    explicit ScreenReader(const Desktop& desktop, bool onDisplay = true);
    ~ScreenReader() override;
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    bool ok() const { return !m_address.isEmpty(); }
    // The desktop's environment with the private session bus.
    QProcessEnvironment environment() const override;

    // Starts the accessibility bus (as a desktop session does), listens on it and says in its
    // status whether a screen reader runs, as one says as it starts and ends.
    bool start(bool screenReaderRuns);

    // The next focus event from the process `pid`, waiting up to `timeoutMs`.
    std::optional<AccessibleNode> nextFocus(qint64 pid, int timeoutMs = 20000);
    // Focus events of `pid` that came and were not taken yet.
    int pendingFocusEvents(qint64 pid);

    // Whether the process `pid` has put its application on the accessibility bus.
    bool hasApplication(qint64 pid);
    // The accessible objects below the application of `pid` (its windows first), in depth
    // first order, `depth` levels down; empty when the program is not on the bus.
    std::vector<AccessibleNode> tree(qint64 pid, int depth = 3);
    // Waits until an object in tree(pid) meets `match`, and returns it.
    std::optional<AccessibleNode>
    waitForNode(qint64 pid, const std::function<bool(const AccessibleNode&)>& match,
                int timeoutMs = 20000);

private:
    void forEachApplication(qint64 pid, const std::function<void(AtspiAccessible*)>& f);
    QString busCall(const QStringList& arguments, int* exitCode = nullptr) const;

    const Desktop& m_desktop;
    std::unique_ptr<QProcess> m_bus;
    QString m_address;
    bool m_listening = false;
    struct Focus {
        qint64 pid;
        AccessibleNode node;
    };
    std::vector<Focus> m_focus;
};
