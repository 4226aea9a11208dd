/*
 * Computes a gauge's percentage and draws the gauge straight into the pixels of a 32-bit image.
 * Frame and bar come first, because the text is then laid over them by inverting whatever colours
 * are already there.
 */
#include "controls/GaugePaint.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

int gaugePercent(qint64 minValue, qint64 maxValue, qint64 progress) {
    if (maxValue == minValue)
        return 0;
    // Extended precision keeps differences of 64-bit figures exact enough for 1 %.
    const long double done = static_cast<long double>(progress) - minValue;
    // Both operands are converted before subtracting, since the distance between two qint64
    // figures can exceed qint64.
    const long double range = static_cast<long double>(maxValue) - minValue;
    // Bounded before the cast, because converting a floating value outside int's range is
    // undefined. Progress 1 in 0..3 gives 33.33 and so 33.
    return int(qBound<long double>(-1e9L, done * 100 / range, 1e9L));
}

void paintGauge(QImage& image, int percent, const QColor& foreColor, const QColor& backColor,
                const QFont& font, bool showText) {
    if (image.isNull())
        return;
    // The loops below write whole QRgb values, so each pixel must occupy 32 bits.
    if (image.format() != QImage::Format_RGB32)
        image.convertTo(QImage::Format_RGB32);
    const int width = image.width();
    const int height = image.height();
    // Only the bar is limited to 0..100; the text prints the percentage as passed, so 130 gives a
    // full bar labelled "130%".
    const int shown = qBound(0, percent, 100);

    image.fill(Qt::black);
    if (width > 2 && height > 2) {
        const int inner = width - 2;
        // Widened so the product can't overflow; 33 % of an inner width of 50 is 16.5, drawn as 16
        // pixels.
        const int bar = int(qint64(shown) * inner / 100);
        const QRgb fore = foreColor.rgb();
        const QRgb back = backColor.rgb();
        for (int y = 1; y < height - 1; ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            std::fill(line + 1, line + 1 + bar, fore);
            std::fill(line + 1 + bar, line + 1 + inner, back);
        }
    }
    if (!showText)
        return;

    // The text is rendered as a hard-edged coverage mask, so every pixel it touches is
    // exactly inverted and nothing is blended.
    QFont textFont = font;
    textFont.setStyleStrategy(QFont::NoAntialias);
    const QString text = QString::asprintf("%d%%", percent);
    const QFontMetrics metrics(textFont);
    QImage coverage(image.size(), QImage::Format_ARGB32_Premultiplied);
    coverage.fill(Qt::transparent);
    {
        QPainter painter(&coverage);
        painter.setFont(textFont);
        painter.setPen(Qt::black);
        const int x = (width - metrics.horizontalAdvance(text)) / 2;
        const int y = (height - metrics.height()) / 2;
        painter.drawText(x, y + metrics.ascent(), text);
    }
    for (int y = 0; y < height; ++y) {
        const QRgb* mark = reinterpret_cast<const QRgb*>(coverage.constScanLine(y));
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Inverting also clears the alpha byte, so it is set again: white 0xFFFFFFFF becomes
            // black 0xFF000000.
            if (qAlpha(mark[x]) >= 128)
                line[x] = ~line[x] | 0xFF000000;
        }
    }
}
