/*
 * Tests the gauge in three layers: the percentage arithmetic, the TGauge control that keeps a
 * progress value within its limits, and the painting of bar and text. The whole percentage links
 * them, since the control repaints only when it changes and the painter receives nothing finer.
 * The painting tests draw into an image of fixed size and compare single pixels, so the frame, the
 * bar's end and the text can be checked exactly.
 */
#include "controls/Gauge.h"

#include "controls/GaugePaint.h"
#include "platform/Exception.h"

#include <QCoreApplication>
#include <QEvent>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <limits>

namespace {

struct PercentCase {
    qint64 min, max, progress;
    int percent;
};

class GaugePercentTest : public ::testing::TestWithParam<PercentCase> {};

TEST_P(GaugePercentTest, TruncatesTheShareToWholePercent) {
    // The share is cut, not rounded: 999 of 1000 is 99.9 % and gives 99. An empty range such as 7
    // to 7 gives 0 instead of dividing by zero.
    const PercentCase c = GetParam();
    EXPECT_EQ(gaugePercent(c.min, c.max, c.progress), c.percent);
}

// The 64-bit type matters: 24 * GiB would overflow an int.
constexpr qint64 GiB = 1024LL * 1024 * 1024;

// The last case has a progress of 2^61 in a range of 2^63 - 1, just over a quarter. Multiplying it
// by 100 in 64 bits would overflow, and a progress one lower would give 24.
INSTANTIATE_TEST_SUITE_P(
    Shares, GaugePercentTest,
    ::testing::Values(PercentCase{0, 100, 50, 50}, PercentCase{0, 3, 1, 33},
                      PercentCase{0, 3, 2, 66}, PercentCase{0, 1000, 999, 99},
                      PercentCase{0, 100, 100, 100}, PercentCase{10, 20, 15, 50},
                      PercentCase{-50, 50, 0, 50}, PercentCase{7, 7, 7, 0},
                      // Beyond 32 bits: 24 GiB of memory, 12.3 GiB of it in use.
                      PercentCase{0, 24 * GiB, 12 * GiB + 300 * 1024 * 1024, 51},
                      PercentCase{0, std::numeric_limits<qint64>::max(),
                                  std::numeric_limits<qint64>::max() / 4 + 1, 25}));

TEST(Gauge, ClampsProgressToItsRange) {
    TGauge gauge;
    gauge.setMaxValue(24 * GiB);
    gauge.setProgress(30 * GiB);
    EXPECT_EQ(gauge.progress(), 24 * GiB);
    EXPECT_EQ(gauge.percentDone(), 100);
    gauge.setProgress(-5);
    EXPECT_EQ(gauge.progress(), 0);

    gauge.setProgress(20 * GiB);
    // Lowering the maximum below the current progress pulls the progress down with it.
    gauge.setMaxValue(10 * GiB);
    EXPECT_EQ(gauge.progress(), 10 * GiB);
    gauge.setMinValue(5);
    gauge.setMinValue(4 * GiB);
    // 1 GiB is now below the minimum of 4 GiB, so it is raised to that.
    gauge.setProgress(GiB);
    EXPECT_EQ(gauge.progress(), 4 * GiB);
}

TEST(Gauge, RefusesARangeTurnedInsideOut) {
    TGauge gauge;
    gauge.setMinValue(10);
    // Equal limits are accepted. One step further, from either side, throws and leaves the old
    // limit in place.
    gauge.setMaxValue(10);
    try {
        gauge.setMaxValue(9);
        FAIL() << "a maximum below the minimum was taken";
    } catch (const Exception& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("Wert muß zwischen 11 und 9223372036854775807 liegen"));
    }
    EXPECT_EQ(gauge.maxValue(), 10);

    EXPECT_THROW(gauge.setMinValue(11), Exception);
    EXPECT_EQ(gauge.minValue(), 10);
}

class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false passes the event on, so the gauge still paints while being counted.
        return false;
    }
};

TEST(Gauge, RepaintsOnlyWhenTheWholePercentageChanges) {
    TGauge gauge;
    gauge.resize(121, 24);
    gauge.setMaxValue(1000);
    gauge.show();
    // The first paint on showing must be over before the counter is installed, or it would be
    // counted too.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&gauge));
    PaintCounter counter;
    gauge.installEventFilter(&counter);

    gauge.setProgress(504); // 50 %
    // An update() only posts its paint event, so events have to run before the count is read.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(counter.paints, 1);

    gauge.setProgress(509); // still 50 %
    gauge.setProgress(500);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 1);
    // The new value is stored even though nothing was redrawn.
    EXPECT_EQ(gauge.progress(), 500);

    gauge.setProgress(510); // 51 %
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 2);
}

QFont gaugeFont() {
    QFont font(QStringLiteral("Arial"));
    // A size in pixels keeps the text equally tall whatever the screen's resolution.
    font.setPixelSize(16);
    font.setBold(true);
    return font;
}

TEST(PaintGauge, FillsTheBarAndInvertsTheTextBeneathIt) {
    const QColor fore(200, 150, 100);
    const QRgb bar = fore.rgb();
    // Each channel is 255 minus that of the bar: 200, 150, 100 becomes 55, 105, 155.
    const QRgb barInverse = qRgb(55, 105, 155);
    const QRgb white = qRgb(255, 255, 255);
    const QRgb black = qRgb(0, 0, 0);

    QImage image(121, 24, QImage::Format_RGB32);
    paintGauge(image, 50, fore, Qt::white, gaugeFont());

    for (int x = 0; x < 121; ++x) {
        EXPECT_EQ(image.pixel(x, 0), black);
        EXPECT_EQ(image.pixel(x, 23), black);
    }
    for (int y = 0; y < 24; ++y) {
        EXPECT_EQ(image.pixel(0, y), black);
        EXPECT_EQ(image.pixel(120, y), black);
    }
    // 50 % of the 119 inner columns: 59, truncated.
    EXPECT_EQ(image.pixel(59, 1), bar);
    EXPECT_EQ(image.pixel(60, 1), white);

    // Text pixels are counted apart on either side of column 60, where the bar ends. Only the pure
    // colours are allowed, so a blended edge on a letter would fail.
    int overBar = 0, overWhite = 0;
    QRect text;
    for (int y = 1; y < 23; ++y)
        for (int x = 1; x < 120; ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (x < 60) {
                ASSERT_TRUE(pixel == bar || pixel == barInverse) << x << ", " << y;
                overBar += pixel == barInverse;
            } else {
                ASSERT_TRUE(pixel == white || pixel == black) << x << ", " << y;
                overWhite += pixel == black;
            }
            // Uniting a null rectangle with another yields the other, so text grows from nothing
            // to the bounds of all text pixels.
            if (pixel == barInverse || pixel == black)
                text |= QRect(x, y, 1, 1);
        }
    // "50%" straddles the bar's end, centred in the control.
    EXPECT_GT(overBar, 20);
    EXPECT_GT(overWhite, 20);
    EXPECT_NEAR(text.center().x(), 60, 3);
    EXPECT_NEAR(text.center().y(), 12, 3);
}

TEST(PaintGauge, ShowsTheEmptyAndTheFullBar) {
    QImage image(121, 24, QImage::Format_RGB32);
    paintGauge(image, 0, Qt::red, Qt::white, gaugeFont(), false);
    EXPECT_EQ(image.pixel(1, 12), qRgb(255, 255, 255));
    paintGauge(image, 100, Qt::red, Qt::white, gaugeFont(), false);
    // Columns 1 and 119 are the first and last inside the frame, so a full bar must reach both and
    // leave column 120 black.
    EXPECT_EQ(image.pixel(1, 12), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(119, 12), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(120, 12), qRgb(0, 0, 0));
}

TEST(Gauge, DrawsItsBarInTheForeColour) {
    TGauge gauge;
    gauge.resize(121, 24);
    gauge.setMaxValue(200);
    gauge.setProgress(100);
    gauge.setForeColor(QColor(30, 200, 90));
    // The conversion makes each pixel opaque, as the qRgb values it is compared with are.
    const QImage shown = gauge.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.pixel(2, 2), qRgb(30, 200, 90));
    EXPECT_EQ(shown.pixel(118, 2), qRgb(255, 255, 255));
    EXPECT_EQ(shown.pixel(0, 0), qRgb(0, 0, 0));
}

} // namespace
