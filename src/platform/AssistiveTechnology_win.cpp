#include "platform/AssistiveTechnologyNative.h"

#include <QTimer>
#include <utility>

// Qt's accessibility comes up on Windows when an assistive technology first asks a window of
// the program for its accessible object, and only then: that it is up is the answer.
void confirmAssistiveTechnology(QPointer<QObject> context, std::function<void()> then) {
    if (context)
        QTimer::singleShot(0, context, std::move(then));
}
