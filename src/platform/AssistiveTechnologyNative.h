#pragma once

#include <QPointer>
#include <functional>

class QObject;

// The platform's part of whenAssistiveTechnologyRuns, once Qt's accessibility is up: calls
// `then` when an assistive technology is known to run, never when none does.
void confirmAssistiveTechnology(QPointer<QObject> context, std::function<void()> then);
