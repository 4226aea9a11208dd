#pragma once

#include <QFlags>
#include <QRect>
#include <QSize>

class QVariantAnimation;
class QWidget;

// Directions in which a window is revealed while it appears.
enum class Reveal {
    Center = 0x1,       // grows from its centre outward
    LeftToRight = 0x2,  // from its left edge
    RightToLeft = 0x4,  // from its right edge
    TopToBottom = 0x8,  // from its top edge
    BottomToTop = 0x10, // from its bottom edge
};
Q_DECLARE_FLAGS(RevealFlags, Reveal)
Q_DECLARE_OPERATORS_FOR_FLAGS(RevealFlags)

// The part of a window of size `full` that is visible at `progress` (0 to 1) of its
// appearance. A direction that names neither horizontal (or vertical) edge leaves the full
// width (or height) visible from the start. Never empty, so that a mask made of it
// never means "no mask".
QRect revealRect(QSize full, double progress, RevealFlags flags);

// Shows `window` and reveals it over `milliseconds` by masking it. Returns at once; the
// returned animation belongs to the window and deletes itself at its end, which clears the
// mask. Stopping it early (QAbstractAnimation::stop) also clears the mask and deletes it.
QVariantAnimation* AnimateWindow(QWidget* window, int milliseconds, RevealFlags flags);
