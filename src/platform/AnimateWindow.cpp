/*
 * Shows a window by uncovering it step by step through its mask. An animation runs from 0 to 1,
 * revealRect turns each value into the visible rectangle, and the mask is removed once the
 * animation stops.
 */
#include "platform/AnimateWindow.h"

#include <QAbstractAnimation>
#include <QRegion>
#include <QVariantAnimation>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

// The visible span [start, start + length) of an edge of `full` pixels.
std::pair<int, int> span(int full, double progress, bool center, bool fromStart, bool fromEnd) {
    // An axis without a flag is shown in full from the start, so a purely horizontal reveal
    // changes only the width.
    if (!center && !fromStart && !fromEnd)
        return {0, full};
    // At least one pixel stays visible, even at progress 0. With 200 pixels and progress 0.25 the
    // length is 50, starting at 75 when centred, 150 from the end and 0 from the start.
    const int length = std::clamp(int(std::lround(full * progress)), 1, std::max(full, 1));
    if (center)
        return {(full - length) / 2, length};
    if (fromEnd)
        return {full - length, length};
    return {0, length};
}

} // namespace

QRect revealRect(QSize full, double progress, RevealFlags flags) {
    progress = std::clamp(progress, 0.0, 1.0);
    const bool center = flags.testFlag(Reveal::Center);
    const auto [x, width] =
        span(full.width(), progress, center, flags.testFlag(Reveal::LeftToRight),
             flags.testFlag(Reveal::RightToLeft));
    const auto [y, height] =
        span(full.height(), progress, center, flags.testFlag(Reveal::TopToBottom),
             flags.testFlag(Reveal::BottomToTop));
    return QRect(x, y, width, height);
}

QVariantAnimation* AnimateWindow(QWidget* window, int milliseconds, RevealFlags flags) {
    auto* animation = new QVariantAnimation(window);
    animation->setDuration(milliseconds);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    auto apply = [window, flags](const QVariant& value) {
        // The size is read at every step, so a resize during the animation is followed.
        window->setMask(QRegion(revealRect(window->size(), value.toDouble(), flags)));
    };
    QObject::connect(animation, &QVariantAnimation::valueChanged, window, apply);
    // Whether it ran to its end or was stopped, the window is left whole.
    QObject::connect(animation, &QAbstractAnimation::stateChanged, window,
                     [window, animation](QAbstractAnimation::State state) {
                         if (state != QAbstractAnimation::Stopped)
                             return;
                         window->clearMask();
                         // The animation deletes itself after stopping, so a caller must not keep
                         // the returned pointer beyond that.
                         animation->deleteLater();
                     });
    // The first mask has to be in place before show(), or the whole window could flash up.
    apply(0.0);
    window->show();
    animation->start();
    return animation;
}
