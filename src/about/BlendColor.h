#pragma once

#include <QColor>

// The colour `step` of `steps` on the way from `from` to `to`: per channel
// from + (to - from) * step / steps, the quotient truncated toward zero, so every step
// from 0 to steps stays between the two colours. `steps` must not be 0; for 0 the result
// is `from`.
QColor BlendColor(const QColor& from, const QColor& to, qint32 step, qint32 steps);
