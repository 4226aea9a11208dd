/*
 * Checks the rectangle revealed at a given progress, then the animation that shows a window
 * through a growing mask and drops the mask when it finishes or is stopped.
 */
#include "platform/AnimateWindow.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(RevealRect, GrowsFromTheNamedEdgesOrTheCentre) {
    const QSize full(554, 457);
    // Halfway from the centre, 554 x 457 gives 277 x 229, with 228.5 rounded up, at left (554 -
    // 277) / 2 = 138. Progress 0 still leaves one pixel, and 2.0 counts as 1.
    const struct {
        double progress;
        RevealFlags flags;
        QRect expected;
    } cases[] = {
        {0.0, Reveal::Center, {276, 228, 1, 1}},
        {0.5, Reveal::Center, {138, 114, 277, 229}},
        {1.0, Reveal::Center, {0, 0, 554, 457}},
        {0.5, Reveal::RightToLeft | Reveal::TopToBottom, {277, 0, 277, 229}},
        {0.5, Reveal::LeftToRight, {0, 0, 277, 457}},
        {0.25, Reveal::BottomToTop, {0, 343, 554, 114}},
        {2.0, Reveal::Center, {0, 0, 554, 457}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(revealRect(full, c.progress, c.flags), c.expected)
            << c.progress << " " << c.flags.toInt();
}

TEST(AnimateWindowTest, ShowsTheWindowMaskedAndLeavesItWholeAtTheEndOrWhenStopped) {
    QWidget window;
    window.resize(200, 100);
    QVariantAnimation* animation = AnimateWindow(&window, 100, Reveal::Center);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.mask().boundingRect().width() < 200);
    // An empty region means no mask at all, and its width of 0 would pass the check above.
    EXPECT_FALSE(window.mask().isEmpty());
    QSignalSpy finished(animation, &QAbstractAnimation::finished);
    EXPECT_TRUE(finished.wait(2000));
    EXPECT_TRUE(window.mask().isEmpty());

    window.hide();
    QPointer<QVariantAnimation> stopped = AnimateWindow(&window, 10000, Reveal::Center);
    stopped->stop();
    EXPECT_TRUE(window.mask().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(stopped.isNull(), 2000); // it cleans up after itself
}

} // namespace
