/*
 * Checks the marquee from its parts upward: the text mask, the composing of one frame, the
 * enlarged background, the animator that moves the text across the bar, and finally the conversion
 * of a clock rate into delay loops. Background pictures carry their own coordinates as colours, so
 * a copied pixel reveals where it was taken from. The animator draws its colours from a seeded
 * generator, which lets a second generator with the same seed predict them.
 */
#include "about/Marquee.h"

#include "about/BusyWait.h"
#include "about/MarqueeBackground.h"
#include "about/MarqueeFrame.h"
#include "about/RandomColor.h"

#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Every pixel tells where it came from: red and green are its column, blue its row.
QImage numberedPicture(int width, int height) {
    // Column 300, for example, becomes red 44 and green 1, which reads back as 44 + 256 * 1. Rows
    // are distinct up to 255.
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb(x % 256, x / 256, y));
    return picture;
}

// In the mask 0 stands for a glyph and 255 for background. A single channel at 254 is enough to
// count as glyph, so the soft edges of the letters belong to the text.
TEST(MakeTextMask, MarksEveryPixelThatIsNotPureWhite) {
    QImage rendering(5, 1, QImage::Format_RGB32);
    const QRgb pixels[] = {qRgb(255, 255, 255), qRgb(254, 255, 255), qRgb(0, 0, 0),
                           qRgb(128, 128, 128), qRgb(255, 255, 254)};
    for (int x = 0; x < 5; ++x)
        rendering.setPixel(x, 0, pixels[x]);
    const QImage mask = MakeTextMask(rendering);
    ASSERT_EQ(mask.format(), QImage::Format_Grayscale8);
    // Only the first five bytes are pixels, as QImage pads a scan line to a multiple of four
    // bytes.
    const uchar* line = mask.constScanLine(0);
    EXPECT_EQ(std::vector<int>(line, line + 5), (std::vector<int>{255, 0, 0, 0, 0}));
}

class ComposeMarqueeFrameTest : public ::testing::TestWithParam<int> {};

TEST_P(ComposeMarqueeFrameTest, TakesGlyphsFromTheColouredTextAndTheRestFromTheBackground) {
    // The background column under the frame's first column. It may be negative or lie past the
    // background's end.
    const int x = GetParam();
    // The background is larger than the frame, and the frame below is one column wider than the
    // mask. That last column can therefore only ever show background.
    const QImage background = numberedPicture(10, 4);
    // Glyph pixels where '#'; the coloured text is also non-black on one non-glyph pixel,
    // which must not show.
    const char* glyphs[] = {"#..#", ".##.", "#..."};
    QImage mask(4, 3, QImage::Format_Grayscale8);
    QImage colorText(4, 3, QImage::Format_RGB32);
    colorText.fill(Qt::black);
    for (int y = 0; y < 3; ++y)
        for (int j = 0; j < 4; ++j) {
            const bool glyph = glyphs[y][j] == '#';
            mask.scanLine(y)[j] = glyph ? 0 : 255;
            if (glyph)
                colorText.setPixel(j, y, qRgb(250, 10 * j, 200 + y));
        }
    colorText.setPixel(1, 0, qRgb(9, 9, 9));

    // A colour found in neither source, so pixels that the composing must leave alone can be
    // recognised.
    const QRgb old = qRgb(1, 2, 3);
    QImage frame(5, 3, QImage::Format_RGB32);
    frame.fill(old);
    // The same address afterwards shows that the frame was written in place. constBits is used
    // because bits() could itself detach the image.
    const uchar* before = frame.constBits();
    ComposeMarqueeFrame(frame, background, mask, colorText, x);
    EXPECT_EQ(frame.constBits(), before);

    for (int y = 0; y < 3; ++y)
        for (int j = 0; j < 5; ++j) {
            QRgb expected = old;
            // Glyphs win even where there is no background. At x 8, column 3 of row 0 would need
            // background column 11 of 10 and still shows the text, while column 2, which is no
            // glyph, keeps its old colour.
            if (j < 4 && glyphs[y][j] == '#')
                expected = colorText.pixel(j, y);
            else if (x + j >= 0 && x + j < 10)
                expected = background.pixel(x + j, y);
            EXPECT_EQ(frame.pixel(j, y), expected) << "column " << j << ", row " << y;
        }
}

// Inside the background, partly left of it, partly right of it, wholly outside.
INSTANTIATE_TEST_SUITE_P(Places, ComposeMarqueeFrameTest, ::testing::Values(0, 3, -2, 8, 12));

TEST(ScaleNearest, RepeatsSourcePixelsWithoutBlending) {
    const QImage source = numberedPicture(419, 27);
    const QImage scaled = ScaleNearest(source, QSize(530, 28));
    ASSERT_EQ(scaled.size(), QSize(530, 28));
    EXPECT_EQ(scaled.pixel(0, 0), source.pixel(0, 0));
    EXPECT_EQ(scaled.pixel(529, 27), source.pixel(418, 26));
    // Every target pixel is one source pixel; neighbours are the same or adjacent ones.
    int previous = 0;
    for (int x = 0; x < 530; ++x) {
        const QRgb pixel = scaled.pixel(x, 14);
        const int column = qRed(pixel) + 256 * qGreen(pixel);
        ASSERT_EQ(qBlue(pixel), 13) << x; // row 14 of 28 falls on row 13 of 27
        // With 419 source columns spread over 530 there are about 0.79 per target column, so the
        // source column either stays or moves on by one.
        ASSERT_GE(column, previous);
        ASSERT_LE(column, previous + 1);
        previous = column;
    }
}

TEST(MarqueePicture, IsTheStoredStrip) {
    const QImage picture = MarqueePicture();
    EXPECT_EQ(picture.size(), QSize(419, 27));
    // Yellow at the left end, orange at the right.
    EXPECT_GT(qRed(picture.pixel(0, 0)), 200);
    EXPECT_GT(qGreen(picture.pixel(0, 0)), 200);
    EXPECT_LT(qBlue(picture.pixel(0, 0)), 60);
    EXPECT_GT(qRed(picture.pixel(418, 26)), 200);
    EXPECT_LT(qBlue(picture.pixel(418, 26)), 60);
}

class MarqueeAnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A size in pixels keeps the text's width independent of the screen's resolution.
        font.setPixelSize(22);
        font.setBold(true);
        animator.setup(font, QStringLiteral("Tarnello – 2001"), QSize(529, 27),
                       numberedPicture(419, 27));
    }
    // Steps until the frame has been composed for bar column `x`.
    void stepTo(int x) {
        // One pass takes 530 steps plus the text's width and one more, so the limit leaves room
        // for several passes and only stops a search that would never end.
        for (int guard = 0; guard < 5000; ++guard)
            if (animator.step() == x)
                return;
        // This leaves just the helper; the calling test goes on with whatever frame was composed
        // last.
        FAIL() << "never reached " << x;
    }

    QFont font{QStringLiteral("Arial")};
    // Declared before the animator because members are initialised in that order and the animator
    // is constructed from it. Tests that predict colours repeat the seed 42.
    QRandomGenerator random{42};
    MarqueeAnimator animator{random};
};

TEST_F(MarqueeAnimatorTest, StartsRightOfTheBarAndMovesOnePixelPerStep) {
    ASSERT_TRUE(animator.isReady());
    // One pixel larger each way than the 529 x 27 bar handed to setup. The text starts at 530,
    // just past the last background column.
    EXPECT_EQ(animator.background().size(), QSize(530, 28));
    EXPECT_EQ(animator.x(), 530);
    const int width = animator.textWidth();
    ASSERT_GT(width, 100);
    EXPECT_EQ(animator.frame().size(), QSize(width + 1, 27));
    EXPECT_EQ(animator.step(), 529);
    EXPECT_EQ(animator.step(), 528);
    EXPECT_EQ(animator.x(), 528);
    // The frame's first column lands on bar column 528 and shows background column 528
    // there; row 0 lies above the glyphs.
    EXPECT_EQ(animator.frame().pixel(0, 0), animator.background().pixel(528, 0));
    // The frame's last column is plain background: it erases the text's trail.
    stepTo(100);
    for (int y = 0; y < 27; ++y)
        EXPECT_EQ(animator.frame().pixel(width, y), animator.background().pixel(100 + width, y));
}

TEST_F(MarqueeAnimatorTest, ComesBackFromTheRightInANewColourOnceTheTextHasLeft) {
    QRandomGenerator expected(42);
    // The second generator has to be drawn from in the animator's order: one colour at setup and
    // the next when the text comes back. Any other draw in between would break the match.
    const QColor first = RandomColor(expected);
    const QColor second = RandomColor(expected);
    ASSERT_NE(first, second);
    EXPECT_EQ(animator.textColor(), first);

    const int width = animator.textWidth();
    stepTo(0);
    // A deep copy, since later steps compose into the same frame.
    const QImage firstPass = animator.frame().copy();
    // Here the text covers the columns -width to -1 and is just out of sight, but the frame's
    // extra column still lies on bar column 0. One more step follows before the restart.
    stepTo(-width);
    EXPECT_EQ(animator.x(), -width);
    EXPECT_EQ(animator.textColor(), first);

    // The step returns the column it composed for, while x() has already gone back to the start.
    EXPECT_EQ(animator.step(), -width - 1);
    EXPECT_EQ(animator.x(), 530);
    EXPECT_EQ(animator.textColor(), second);
    EXPECT_EQ(animator.step(), 529);

    // The text was redrawn in place: what was the first colour is now the second.
    stepTo(0);
    const QImage secondPass = animator.frame();
    int recoloured = 0;
    for (int y = 0; y < 27; ++y)
        for (int x = 0; x <= width; ++x) {
            // Pixels that are neither the pure text colour nor background are blended glyph edges.
            // They are not compared, as their new value depends on the blending.
            const QRgb was = firstPass.pixel(x, y);
            if (was == first.rgb()) {
                ++recoloured;
                ASSERT_EQ(secondPass.pixel(x, y), second.rgb()) << x << ", " << y;
            } else if (was == animator.background().pixel(x, y)) {
                ASSERT_EQ(secondPass.pixel(x, y), was) << x << ", " << y;
            }
        }
    // Without this the comparison could pass by finding no text at all.
    EXPECT_GT(recoloured, 50);
}

TEST_F(MarqueeAnimatorTest, PaintsBackgroundAndFrameOnlyWhileReady) {
    stepTo(200);
    QImage bar(529, 27, QImage::Format_RGB32);
    bar.fill(Qt::black);
    {
        // The inner block ends the painter before the bar's pixels are read.
        QPainter painter(&bar);
        animator.paint(painter);
    }
    EXPECT_EQ(bar.pixel(0, 0), animator.background().pixel(0, 0));
    EXPECT_EQ(bar.pixel(199, 5), animator.background().pixel(199, 5));
    const int frameEnd = 200 + animator.frame().width();
    for (int y = 0; y < 27; ++y)
        for (int x = 200; x < 529; ++x)
            ASSERT_EQ(bar.pixel(x, y), x < frameEnd ? animator.frame().pixel(x - 200, y)
                                                    : animator.background().pixel(x, y))
                << x << ", " << y;

    // Once released, paint must leave its target alone, which the refilled black bar makes
    // visible.
    animator.release();
    EXPECT_FALSE(animator.isReady());
    bar.fill(Qt::black);
    {
        QPainter painter(&bar);
        animator.paint(painter);
    }
    EXPECT_EQ(bar.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(bar.pixel(300, 10), qRgb(0, 0, 0));
}

TEST(MarqueeAnimator, ScrollsAnEmptyText) {
    QRandomGenerator random(1);
    MarqueeAnimator animator(random);
    animator.setup(MarqueeFont(), QString(), QSize(529, 27), numberedPicture(419, 27));
    EXPECT_EQ(animator.textWidth(), 0);
    // 530 steps lead from 530 to 0, which is already -width for an empty text, so the next step
    // composes for -1 and starts over.
    for (int i = 0; i < 530; ++i)
        animator.step();
    EXPECT_EQ(animator.x(), 0);
    EXPECT_EQ(animator.step(), -1);
    EXPECT_EQ(animator.x(), 530);
}

struct LoopsCase {
    double mhz;
    qint32 loops;
};

class DelayLoopsForTest : public ::testing::TestWithParam<LoopsCase> {};

TEST_P(DelayLoopsForTest, Takes90PerMHzTruncated) {
    EXPECT_EQ(DelayLoopsFor(GetParam().mhz), GetParam().loops);
}

// 2400.999 * 90 is 216089.91 and loses its fraction. In C++, converting a double that is out of
// range or not a number to an integer is undefined, so the huge rate has to be capped and the NaN
// turned into 0 beforehand.
INSTANTIATE_TEST_SUITE_P(Rates, DelayLoopsForTest,
                         ::testing::Values(LoopsCase{2400, 216000}, LoopsCase{2400.999, 216089},
                                           LoopsCase{0, 0}, LoopsCase{0.005, 0},
                                           LoopsCase{1e12, std::numeric_limits<qint32>::max()},
                                           LoopsCase{std::nan(""), 0}));

} // namespace
