#pragma once

#include <QByteArray>
#include <QRect>
#include <optional>

// sway's IPC, on the socket that sway names to its programs in SWAYSOCK.

// Asks the session's sway for its outputs (its GET_OUTPUTS message) and returns the answer,
// a JSON list; empty when there is no sway or it has not answered within `timeoutMs`.
QByteArray swayOutputs(int timeoutMs);

// Where the output with sway's focus lies, from the answer of swayOutputs; none when no
// output has the focus or the answer is not such a list.
std::optional<QRect> focusedOutput(const QByteArray& outputs);
