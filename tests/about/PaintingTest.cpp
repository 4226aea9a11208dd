/*
 * Checks the painting helpers by looking at the pixels they leave: colour blends, angled text,
 * flood fill, the video backdrop and the form background with its corner triangles. Fills and
 * gradients are compared with exact colours. Text depends on the installed font, so it is judged
 * by its ink instead, meaning the number of coloured pixels, their centre and their bounds. Small
 * test pictures are written as rows of characters, which also serve as the key to the expected
 * result.
 */
#include "about/AngledText.h"
#include "about/BlendColor.h"
#include "about/FloodFill.h"
#include "about/FormDecoration.h"
#include "about/VideoBackdrop.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <cstring>
#include <gtest/gtest.h>

namespace {

QString rgbText(QRgb pixel) {
    return QStringLiteral("(%1, %2, %3)").arg(qRed(pixel)).arg(qGreen(pixel)).arg(qBlue(pixel));
}

::testing::AssertionResult hasColour(const QImage& image, int x, int y, const QColor& colour) {
    // Forces the pixel opaque, as QColor::rgb() is, so that only the three colour channels are
    // compared.
    const QRgb pixel = image.pixel(x, y) | 0xFF000000;
    if (pixel == colour.rgb())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << ") is " << rgbText(pixel).toStdString()
           << ", expected " << rgbText(colour.rgb()).toStdString();
}

// ---------------------------------------------------------------------------------------
struct BlendCase {
    QColor from, to;
    // Step 0 gives `from` and step `steps` gives `to`.
    int step, steps;
    QColor expected;
};

class BlendColorTest : public ::testing::TestWithParam<BlendCase> {};

TEST_P(BlendColorTest, TruncatesEachChannelTowardZero) {
    const BlendCase c = GetParam();
    EXPECT_EQ(BlendColor(c.from, c.to, c.step, c.steps).rgb(), c.expected.rgb());
}

// Each expected channel is from + (to - from) * step / steps, with the quotient cut toward zero.
// From 30 to 0 at 138 of 277 this is -4140 / 277 = -14, hence 16. In both directions a blend
// therefore lags slightly toward its start colour.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlendColorTest,
    ::testing::Values(
        BlendCase{QColor(200, 100, 50), Qt::black, 0, 283, QColor(200, 100, 50)},
        BlendCase{QColor(200, 100, 50), Qt::black, 283, 283, QColor(0, 0, 0)},
        // -200 / 283 truncates to 0, not -1: the first step keeps the start colour.
        BlendCase{QColor(200, 200, 200), Qt::black, 1, 283, QColor(200, 200, 200)},
        BlendCase{QColor(200, 100, 50), Qt::black, 282, 283, QColor(1, 1, 1)},
        BlendCase{QColor(0, 0, 0), QColor(200, 100, 50), 1, 283, QColor(0, 0, 0)},
        BlendCase{QColor(0, 0, 0), QColor(200, 100, 50), 282, 283, QColor(199, 99, 49)},
        BlendCase{QColor(255, 128, 1), Qt::black, 1, 2, QColor(128, 64, 1)},
        BlendCase{Qt::white, Qt::black, 1, 3, QColor(170, 170, 170)},
        BlendCase{QColor(10, 20, 30), QColor(250, 20, 0), 138, 277, QColor(129, 20, 16)}));

// ---------------------------------------------------------------------------------------
QImage blackPicture(int width = 300, int height = 300) {
    // QImage leaves its memory uninitialised, and the ink count relies on untouched pixels being
    // black.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

// What was drawn on a black picture: the number of pixels that are not black, their centre and
// their bounds. For a blank picture it stays at zero with a null rectangle.
struct Ink {
    int count = 0;
    double cx = 0, cy = 0;
    QRect bounds;
    bool hasPenColour = false;
};

Ink inkOf(const QImage& image, const QColor& pen) {
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y) & 0xFFFFFF;
            if (pixel == 0)
                continue;
            ++ink.count;
            ink.cx += x;
            ink.cy += y;
            // Uniting with a null rectangle yields the other one, so the first pixel needs no
            // special case.
            ink.bounds |= QRect(x, y, 1, 1);
            // Needs one pixel in exactly the pen's colour. Blended edges do not count, so this
            // tells a wrong pen from the right one.
            ink.hasPenColour |= (pixel | 0xFF000000) == pen.rgb();
        }
    // A picture without ink would otherwise divide by zero.
    if (ink.count) {
        ink.cx /= ink.count;
        ink.cy /= ink.count;
    }
    return ink;
}

// The font is given no size of its own, so the 24 passed to DrawAngledText has to decide how large
// the text becomes.
Ink drawAngled(const QString& text, int angle, QPoint at = QPoint(150, 150)) {
    QImage image = blackPicture();
    QPainter painter(&image);
    painter.setFont(QFont(QStringLiteral("Arial")));
    painter.setPen(QColor(200, 180, 40));
    DrawAngledText(at.x(), at.y(), angle, 24, text, painter);
    painter.end();
    return inkOf(image, QColor(200, 180, 40));
}

struct AngleCase {
    int angle;
    // Image rows grow downward, so -1 in signY means above the starting point.
    int signX, signY; // where the text's middle lies from its starting point
};

class DrawAngledTextTest : public ::testing::TestWithParam<AngleCase> {};

TEST_P(DrawAngledTextTest, RunsCounterClockwiseFromTheStartingPoint) {
    const AngleCase c = GetParam();
    const Ink ink = drawAngled(QStringLiteral("Tarnello"), c.angle);
    ASSERT_GT(ink.count, 100);
    EXPECT_TRUE(ink.hasPenColour);
    EXPECT_EQ(ink.cx > 150 ? 1 : -1, c.signX) << "middle at x " << ink.cx;
    EXPECT_EQ(ink.cy > 150 ? 1 : -1, c.signY) << "middle at y " << ink.cy;
}

// The starting point is the cell's top left corner, and the cell turns around it. At 0 degrees the
// middle lies to the right and below; at 90 the text runs up and the cell's body lies to its
// right; at 180 it lies to the left and above.
INSTANTIATE_TEST_SUITE_P(Angles, DrawAngledTextTest,
                         ::testing::Values(AngleCase{0, 1, 1}, AngleCase{45, 1, -1},
                                           AngleCase{90, 1, -1}, AngleCase{135, -1, -1},
                                           AngleCase{180, -1, -1}, AngleCase{270, -1, 1}));

TEST(DrawAngledText, StartsAtTheTopLeftOfTheFirstCell) {
    const Ink level = drawAngled(QStringLiteral("Tarnello"), 0);
    // The few pixels of tolerance allow for the gap a font leaves before its first glyph.
    EXPECT_GE(level.bounds.left(), 150);
    EXPECT_LE(level.bounds.left(), 153);
    EXPECT_GE(level.bounds.top(), 150);
    EXPECT_LE(level.bounds.bottom(), 150 + 27);
    EXPECT_GT(level.bounds.width(), 80); // bold 24 px, not the painter's own size

    // Turned by 90 degrees the cell's top edge lies on x 150 and the text runs upward.
    const Ink upward = drawAngled(QStringLiteral("Tarnello"), 90);
    // The cell's internal leading lies between its edge and the capitals.
    EXPECT_GE(upward.bounds.left(), 149);
    EXPECT_LE(upward.bounds.left(), 157);
    EXPECT_LE(upward.bounds.bottom(), 151);
    EXPECT_LT(upward.bounds.top(), 150 - 80);
}

TEST(DrawAngledText, DrawsNothingForEmptyTextAndAmpersandsLiterally) {
    EXPECT_EQ(drawAngled(QString(), 45).count, 0);
    const Ink plain = drawAngled(QStringLiteral("AB"), 0);
    const Ink ampersand = drawAngled(QStringLiteral("A&B"), 0);
    // Taken as a shortcut marker, the ampersand would vanish and leave the text about as wide as
    // "AB". Eight extra pixels require a visible character.
    EXPECT_GT(ampersand.bounds.width(), plain.bounds.width() + 8);
}

// ---------------------------------------------------------------------------------------
QImage pictureFrom(const std::vector<const char*>& rows) {
    // The width comes from the first row, so there must be at least one row and the others must be
    // just as long. Any character but '.' and '#' becomes red.
    QImage image(int(strlen(rows[0])), int(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            switch (rows[size_t(y)][x]) {
            case '.':
                image.setPixel(x, y, 0xFFFFFFFF);
                break;
            case '#':
                image.setPixel(x, y, 0xFF000000);
                break;
            default:
                image.setPixel(x, y, qRgb(200, 30, 30));
            }
        }
    return image;
}

TEST(FloodFillSurface, FillsTheEdgeConnectedRegionOfTheSeedColourOnly) {
    const std::vector<const char*> rows{
        ".......", //
        ".###...", //
        ".#.#.#.", //
        ".###.#.", //
        "....#..", //
        "...#.r.", //
    };
    QImage image = pictureFrom(rows);
    // The arguments after the seed point are the colour to be replaced and the colour to fill
    // with. Only pixels joined to the seed along their edges through the first colour may change.
    FloodFillSurface(image, QPoint(0, 0), 0xFFFFFFFF, qRgb(0, 0, 255));

    // Left white: the ring's inside and (4, 5), which meets the rest only at corners.
    QImage expected = pictureFrom(rows);
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if (expected.pixel(x, y) == 0xFFFFFFFF && QPoint(x, y) != QPoint(2, 2) &&
                QPoint(x, y) != QPoint(4, 5))
                expected.setPixel(x, y, qRgb(0, 0, 255));
    EXPECT_EQ(image, expected);

    // QImage shares its data until one side is written to, so this keeps the present state
    // whatever the calls below do.
    const QImage before = image;
    FloodFillSurface(image, QPoint(1, 1), 0xFFFFFFFF, qRgb(0, 255, 0)); // black seed
    FloodFillSurface(image, QPoint(7, 0), 0xFFFFFFFF, qRgb(0, 255, 0)); // outside
    // With both colours the same, filled pixels would still look unfilled, so a fill that goes by
    // colour alone could go on for ever.
    FloodFillSurface(image, QPoint(2, 2), 0xFFFFFFFF, 0xFFFFFFFF);      // onto itself
    EXPECT_EQ(image, before);
}

// ---------------------------------------------------------------------------------------
TEST(VideoBackdrop, CutsTheLogosOutAlongTheirOutline) {
    const std::vector<const char*> rows{
        ".........", //
        "..#####..", //
        "..#...#..", //
        "..#.r.#..", //
        "..#...#..", //
        "..#####..", //
        ".........", //
    };
    const QImage logo = pictureFrom(rows);
    const QColor backdrop(10, 20, 30);
    const QImage picture = PaintVideoBackdrop(logo, BackdropLayout{backdrop, 5, 3});
    ASSERT_EQ(picture.size(), QSize(559, 145));

    // The second copy starts at 313 - x1, here 308, so the two copies move in opposite directions
    // as x1 grows. Both have the same top row.
    for (const QPoint origin : {QPoint(5, 3), QPoint(308, 3)}) {
        for (int y = 0; y < logo.height(); ++y)
            for (int x = 0; x < logo.width(); ++x) {
                // The space enclosed by the ring. The backdrop replaces the white outside the
                // outline but cannot get past it, so white in here remains.
                const bool inner = x >= 3 && x <= 5 && y >= 2 && y <= 4;
                QColor expected;
                switch (rows[size_t(y)][x]) {
                case '.':
                    expected = inner ? QColor(Qt::white) : backdrop;
                    break;
                case '#':
                    expected = Qt::black;
                    break;
                default:
                    expected = QColor(200, 30, 30);
                }
                EXPECT_TRUE(hasColour(picture, origin.x() + x, origin.y() + y, expected));
            }
    }
    // A black frame one pixel wide surrounds the picture; the points after these lie just within
    // it or further in.
    for (const QPoint edge : {QPoint(0, 0), QPoint(0, 70), QPoint(280, 0), QPoint(558, 144),
                              QPoint(280, 144), QPoint(558, 2)})
        EXPECT_TRUE(hasColour(picture, edge.x(), edge.y(), Qt::black));
    for (const QPoint inside : {QPoint(1, 1), QPoint(4, 3), QPoint(200, 70), QPoint(557, 143)})
        EXPECT_TRUE(hasColour(picture, inside.x(), inside.y(), backdrop));
}

TEST(VideoBackdrop, ClipsCopiesAtThePictureEdges) {
    QImage logo(247, 72, QImage::Format_RGB32);
    logo.fill(qRgb(200, 30, 30));
    // From row 100 the 72 rows would reach row 171 of 145, and the right copy, 313 + 247 = 560,
    // exceeds the width by one column. Both are cut off, and where a copy meets the frame it
    // covers it.
    const QImage picture = PaintVideoBackdrop(logo, BackdropLayout{QColor(10, 20, 30), 0, 100});
    EXPECT_TRUE(hasColour(picture, 0, 144, QColor(200, 30, 30)));
    EXPECT_TRUE(hasColour(picture, 246, 100, QColor(200, 30, 30)));
    EXPECT_TRUE(hasColour(picture, 247, 100, QColor(10, 20, 30)));
    EXPECT_TRUE(hasColour(picture, 312, 144, Qt::black));
    EXPECT_TRUE(hasColour(picture, 313, 100, QColor(200, 30, 30)));
    EXPECT_TRUE(hasColour(picture, 558, 144, QColor(200, 30, 30)));
    EXPECT_TRUE(hasColour(picture, 558, 99, Qt::black));
}

TEST(VideoBackdrop, DrawsItsLayoutWithinTheRanges) {
    QRandomGenerator random(7);
    // The starting values lie outside the expected ranges, so the first draw replaces them.
    int lowest = 100, highest = -1, lowestY = 100, highestY = -1;
    for (int i = 0; i < 2000; ++i) {
        const BackdropLayout layout = RandomBackdropLayout(random);
        lowest = qMin(lowest, layout.x1);
        highest = qMax(highest, layout.x1);
        lowestY = qMin(lowestY, layout.y1);
        highestY = qMax(highestY, layout.y1);
    }
    // With 33 and 73 possible values, 2000 draws practically always hit both ends, and the fixed
    // seed makes the outcome repeatable. At y1 72 a logo of 72 rows ends on row 143, just above
    // the frame.
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, 32);
    EXPECT_EQ(lowestY, 0);
    EXPECT_EQ(highestY, 72);
}

// ---------------------------------------------------------------------------------------
class FormBackgroundTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The new image has undefined contents, so the background painter itself has to cover
        // whatever the tests look at, including the black area at the top.
        image = QImage(554, 457, QImage::Format_RGB32);
        PaintFormBackground(image, accent, Qt::black, 174);
    }
    // The gradient spans the 457 - 174 = 283 rows below the video, and row y has step y - 174. The
    // last row, 456, is step 282, so pure black is not quite reached.
    QColor fade(int i) const { return BlendColor(accent, Qt::black, i, 283); }
    // The triangles blend over 277 lines, half the form's width, counted from the bottom corner
    // outward.
    QColor corner(int i) const { return BlendColor(accent, Qt::black, i, 277); }

    const QColor accent{200, 150, 250};
    QImage image;
};

TEST_F(FormBackgroundTest, FadesFromTheAccentBelowTheVideoToBlack) {
    EXPECT_TRUE(hasColour(image, 277, 0, Qt::black));
    EXPECT_TRUE(hasColour(image, 100, 173, Qt::black));
    EXPECT_TRUE(hasColour(image, 0, 174, accent));
    EXPECT_TRUE(hasColour(image, 553, 174, accent));
    EXPECT_TRUE(hasColour(image, 277, 300, fade(126)));
    // Column 277 lies between the triangles and column 0 is never reached by them.
    EXPECT_TRUE(hasColour(image, 277, 456, fade(282)));
    EXPECT_TRUE(hasColour(image, 0, 456, fade(282)));
}

TEST_F(FormBackgroundTest, PaintsCornerTrianglesOf45DegreeLines) {
    struct Probe {
        int x, y, line;
    };
    // Right corner: line (554 - x) + (457 - y); left corner: line x + (457 - y).
    for (const Probe p : {Probe{553, 456, 2}, Probe{553, 300, 158}, Probe{400, 400, 211},
                          Probe{278, 456, 277}, Probe{553, 181, 277}, Probe{1, 456, 2},
                          Probe{1, 300, 158}, Probe{154, 400, 211}, Probe{276, 456, 277}})
        EXPECT_TRUE(hasColour(image, p.x, p.y, corner(p.line))) << "line " << p.line;
    // Just beyond the long sides the gradient shows.
    EXPECT_TRUE(hasColour(image, 553, 180, fade(6)));
    EXPECT_TRUE(hasColour(image, 1, 180, fade(6)));
    EXPECT_TRUE(hasColour(image, 400, 320, fade(146)));

    // Column x mirrors column 554 - x. Column 277 is its own mirror image and column 0 has no
    // partner within the picture, so neither is compared.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 1; x < 277; ++x)
            ASSERT_EQ(image.pixel(x, y), image.pixel(554 - x, y)) << x << ", " << y;
}

Ink angledNames(const QString& name, QImage& image) {
    // A fresh picture on every call, so that ink from an earlier name is not counted again.
    image = QImage(554, 457, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(24);
    painter.setFont(font);
    painter.setPen(Qt::white);
    PaintAngledNames(painter, name, QColor(90, 200, 120), QRect(213, 392, 129, 49));
    // The painter's pen must come back unchanged, although the names are drawn in another colour.
    EXPECT_EQ(painter.pen().color(), QColor(Qt::white));
    painter.end();
    return inkOf(image, QColor(90, 200, 120));
}

TEST(AngledNames, RiseBesideTheOkButton) {
    QImage image;
    EXPECT_EQ(angledNames(QString(), image).count, 0);

    angledNames(QStringLiteral("Tarnello"), image);
    // Splits the picture at column 268 to measure the two names apart. The copy counts its columns
    // from 0, so 268 is added back before comparing with positions on the form.
    const Ink rising = inkOf(image.copy(268, 0, 286, 457), QColor(90, 200, 120));
    const Ink falling = inkOf(image.copy(0, 0, 268, 457), QColor(90, 200, 120));
    ASSERT_GT(rising.count, 100);
    ASSERT_GT(falling.count, 100);
    EXPECT_TRUE(rising.hasPenColour);
    EXPECT_TRUE(falling.hasPenColour);
    // 45 degrees from (289, 408): up and to the right of it.
    EXPECT_GE(rising.bounds.left() + 268, 286);
    EXPECT_LT(rising.cy, 408);
    EXPECT_GT(rising.cx + 268, 289);
    // 135 degrees from (228, 443): up and to the left, the cell's top toward the button.
    EXPECT_LE(falling.bounds.bottom(), 445);
    EXPECT_LE(falling.bounds.right(), 250);
    EXPECT_LT(falling.cx, 228);
    EXPECT_LT(falling.cy, 443);
}

} // namespace
