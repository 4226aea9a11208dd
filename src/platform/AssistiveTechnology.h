#pragma once

#include <functional>

class QObject;

// Calls `then` once, on the GUI thread, as soon as a screen reader or another assistive
// technology is known to be running: at once where that is known already, later where the
// platform's accessibility comes up only after the call (Qt's bridge to the accessibility bus
// connects on its own time). Never where none runs, and not after `context` has gone. What it
// asks, it asks without waiting; but the first call makes Qt's bridge where Qt has not made it
// yet, which takes a moment.
void whenAssistiveTechnologyRuns(QObject* context, std::function<void()> then);
