#include "about/BlendColor.h"

#include <algorithm>

namespace {

int blendChannel(int from, int to, qint32 step, qint32 steps) {
    // Wider than 32 bits only so that steps far outside 0..steps cannot overflow; inside
    // that range the figures are those of 32-bit arithmetic.
    const qint64 value = from + qint64(to - from) * step / steps;
    return int(std::clamp<qint64>(value, 0, 255));
}

} // namespace

QColor BlendColor(const QColor& from, const QColor& to, qint32 step, qint32 steps) {
    if (steps == 0)
        return from;
    return QColor(blendChannel(from.red(), to.red(), step, steps),
                  blendChannel(from.green(), to.green(), step, steps),
                  blendChannel(from.blue(), to.blue(), step, steps));
}
