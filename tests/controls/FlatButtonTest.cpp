/*
 * Samples pixels of a rendered form to check how TFlatButton draws its face in each state, where
 * it places its glyph, and how it takes focus and clicks. The form behind the button has a colour
 * of its own, so a see-through face shows up as that colour. The last test covers
 * TransparentPicture, which turns a picture's background transparent.
 */
#include "controls/FlatButton.h"

#include "controls/TransparentPicture.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A parent that paints itself a colour no button state uses, to see through the button.
class Backdrop : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(200, 0, 200)); }
};

class FlatButtonFixture : public ::testing::Test {
protected:
    void SetUp() override {
        form.setGeometry(100, 100, 200, 100);
        button = new TFlatButton(&form);
        button->setGeometry(20, 20, 129, 49);
        button->setText("OK");
        // A green square from 8 to 23 on black: the black bottom-left pixel decides which colour
        // becomes transparent.
        QImage glyph(32, 32, QImage::Format_RGB32);
        glyph.fill(Qt::black);
        QPainter(&glyph).fillRect(8, 8, 16, 16, QColor(0, 255, 0));
        button->setGlyph(glyph);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    // The colour of the button's face near its top-left corner, away from glyph and text.
    QColor faceOnScreen() { return form.grab().toImage().pixelColor(20 + 6, 20 + 6); }

    Backdrop form;
    // The form owns the button as its child, so the fixture does not delete it.
    TFlatButton* button = nullptr;
};

TEST_F(FlatButtonFixture, FaceIsSeeThroughThenGreyUnderThePointerThenShadowWhileHeld) {
    QWindow* window = form.windowHandle();
    // The button covers x 20 to 148 and y 20 to 68 of the form, so this point is outside it.
    QTest::mouseMove(window, QPoint(190, 90));
    EXPECT_EQ(faceOnScreen(), QColor(200, 0, 200));
    EXPECT_FALSE(button->faceColor().isValid());

    QTest::mouseMove(window, QPoint(60, 40));
    ASSERT_TRUE(button->underMouse());
    EXPECT_EQ(faceOnScreen(), QColor(128, 128, 128));

    // The pointer is still over the button, so this also shows that the held state wins over the
    // hover grey.
    button->setDown(true);
    const QColor shadow = QGuiApplication::palette().color(QPalette::Dark);
    EXPECT_EQ(faceOnScreen().rgb(), shadow.rgb());
    button->setDown(false);

    QTest::mouseMove(window, QPoint(190, 90));
    EXPECT_EQ(faceOnScreen(), QColor(200, 0, 200));
}

TEST_F(FlatButtonFixture, DrawsTheGlyphWithoutItsBackgroundLeftOfTheCaption) {
    const QImage shot = form.grab().toImage();
    // Glyph and caption are centred together, the glyph first.
    const int glyphLeft = 20 + (129 - 32 - 4 - button->fontMetrics().horizontalAdvance("OK")) / 2;
    // The glyph's top is 20 + (49 - 32) / 2 = 28. Sixteen pixels in lies on the green square, two
    // pixels in on the black border, where the backdrop must show.
    EXPECT_EQ(shot.pixelColor(glyphLeft + 16, 20 + (49 - 32) / 2 + 16), QColor(0, 255, 0));
    EXPECT_EQ(shot.pixelColor(glyphLeft + 2, 20 + (49 - 32) / 2 + 2), QColor(200, 0, 200));
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(FlatButtonFixture, AClickTakesTheFocusAndTheSpaceBarThenClicks) {
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(button->hasFocus());
    EXPECT_EQ(clicked.count(), 1);
    // Without a target widget QTest sends the key to the one with the focus, so this click depends
    // on the focus gained above.
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Space);
    EXPECT_EQ(clicked.count(), 2);
}

TEST(TransparentPictureTest, OnlyTheBottomLeftColourBecomesTransparent) {
    QImage picture(3, 2, QImage::Format_RGB888);
    picture.fill(Qt::white);
    // One step away from white in a single channel is enough to stay opaque, so the match is
    // exact.
    picture.setPixelColor(1, 0, QColor(254, 255, 255)); // nearly white stays
    picture.setPixelColor(2, 1, Qt::black);
    const QImage result = TransparentPicture(picture);
    EXPECT_EQ(qAlpha(result.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(result.pixel(0, 1)), 0);
    EXPECT_EQ(result.pixel(1, 0), qRgb(254, 255, 255));
    EXPECT_EQ(result.pixel(2, 1), qRgb(0, 0, 0));
    EXPECT_TRUE(TransparentPicture(QImage()).isNull());
}

} // namespace
