#include "platform/AssistiveTechnology.h"

#include "platform/AssistiveTechnologyNative.h"

#include <QAccessible>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <utility>

namespace {

// Waits for Qt's accessibility to come up and asks then: on X11 and Wayland it comes up only
// once the accessibility bus has answered, which may be after the program's first window is
// on the screen; on Windows when an assistive technology first asks a window of the program
// for its accessible object.
class BridgeWatch : public QObject, public QAccessible::ActivationObserver {
public:
    BridgeWatch(QObject* context, std::function<void()> then)
        : QObject(context), m_then(std::move(then)) {
        QAccessible::installActivationObserver(this);
    }
    ~BridgeWatch() override { QAccessible::removeActivationObserver(this); }

    void accessibilityActiveChanged(bool active) override {
        if (!active || !m_then)
            return;
        // The bridge tells of itself only after the observers: the application is not yet on
        // the bus, and events sent now would come from a program that no client knows.
        QTimer::singleShot(
            0, parent(), [context = QPointer<QObject>(parent()), then = std::exchange(m_then, {})] {
                if (context)
                    confirmAssistiveTechnology(context, then);
            });
        deleteLater();
    }

private:
    std::function<void()> m_then;
};

} // namespace

void whenAssistiveTechnologyRuns(QObject* context, std::function<void()> then) {
    if (QAccessible::isActive())
        confirmAssistiveTechnology(context, std::move(then));
    else
        new BridgeWatch(context, std::move(then));
}
