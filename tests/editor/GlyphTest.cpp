/*
 * Checks the button pictures in the resources pixel by pixel: size, colour, transparency and the
 * direction they point. Direction is read from the corners of the drawn area, where one corner
 * must be painted and the opposite one empty.
 */
#include <QColor>
#include <QImage>
#include <QRect>
#include <gtest/gtest.h>

namespace {

// The rectangle around every pixel that is drawn (not transparent).
QRect drawnArea(const QImage& image) {
    // Starts as a null rectangle, which a union ignores, so the first drawn pixel yields a 1 x 1
    // area. A fully transparent image returns the null rectangle.
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                area |= QRect(x, y, 1, 1);
    return area;
}

TEST(Glyphs, ArrowsAreBlackOnTransparentWhiteAndFitTheMiddleAButtonShows) {
    // A 23 x 22 button shows the middle of the 32 x 32 picture, less its frame.
    const QRect shown = QRect(0, 0, 32, 32).adjusted(6, 7, -6, -7);
    for (const char* name : {":/glyphs/add.png", ":/glyphs/delete.png"}) {
        SCOPED_TRACE(name);
        const QImage image(QString::fromLatin1(name));
        ASSERT_EQ(image.size(), QSize(32, 32));
        const QRect area = drawnArea(image);
        EXPECT_TRUE(shown.contains(area))
            << area.x() << "," << area.y() << " " << area.width() << "x" << area.height();
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (qAlpha(pixel) != 0) {
                    // qRgb sets alpha to 255, so a half-transparent black pixel fails as well:
                    // edges may not be smoothed.
                    ASSERT_EQ(pixel, qRgb(0, 0, 0)) << x << "," << y;
                }
            }
        }
    }
    // The head's corner: lower left for adding, upper right for deleting.
    const QImage add(QStringLiteral(":/glyphs/add.png"));
    const QRect addArea = drawnArea(add);
    // QRect corners are inclusive, so bottomLeft() is a pixel inside the area and not one below
    // it.
    EXPECT_NE(qAlpha(add.pixel(addArea.bottomLeft())), 0);
    EXPECT_EQ(qAlpha(add.pixel(addArea.topRight())), 0);
    const QImage del(QStringLiteral(":/glyphs/delete.png"));
    const QRect delArea = drawnArea(del);
    EXPECT_NE(qAlpha(del.pixel(delArea.topRight())), 0);
    EXPECT_EQ(qAlpha(del.pixel(delArea.bottomLeft())), 0);
}

TEST(Glyphs, BrowseIsARedStrokeFromLowerLeftToUpperRightOnATransparentGround) {
    const QImage image(QStringLiteral(":/glyphs/browse.png"));
    ASSERT_EQ(image.size(), QSize(15, 15));
    EXPECT_EQ(qAlpha(image.pixel(0, 14)), 0);
    const QRect area = drawnArea(image);
    // The corners of an empty area would not be valid pixel positions, so the test stops here.
    ASSERT_FALSE(area.isEmpty());
    // QColor built from a QRgb ignores alpha, so these two lines compare the colour only.
    EXPECT_EQ(QColor(image.pixel(area.bottomLeft())), QColor(Qt::red));
    EXPECT_EQ(QColor(image.pixel(area.topRight())), QColor(Qt::red));
    EXPECT_EQ(qAlpha(image.pixel(area.topLeft())), 0);
    EXPECT_EQ(qAlpha(image.pixel(area.bottomRight())), 0);
}

} // namespace
