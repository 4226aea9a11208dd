#include "platform/AssistiveTechnology.h"

#include <QAccessible>
#include <QPointer>
#include <QTimer>
#include <utility>

namespace {

// Qt's accessibility comes up on Windows when an assistive technology first asks a window of
// the program for its accessible object, and only then.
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
        QTimer::singleShot(0, parent(), std::exchange(m_then, {}));
        deleteLater();
    }

private:
    std::function<void()> m_then;
};

} // namespace

void whenAssistiveTechnologyRuns(QObject* context, std::function<void()> then) {
    if (QAccessible::isActive())
        QTimer::singleShot(0, context, std::move(then));
    else
        new BridgeWatch(context, std::move(then));
}
