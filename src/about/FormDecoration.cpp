#include "about/FormDecoration.h"

#include "about/AngledText.h"
#include "about/BlendColor.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QVarLengthArray>
#include <algorithm>

void PaintFormBackground(QImage& image, const QColor& accent, const QColor& formColor,
                         int gradientTop) {
    if (image.format() != QImage::Format_RGB32)
        image.convertTo(QImage::Format_RGB32);
    const int width = image.width();
    const int height = image.height();
    image.fill(formColor.rgb());

    // One horizontal line per step; the last step lies on the row below the picture.
    const int fadeSteps = height - gradientTop;
    for (int i = 0; i <= fadeSteps; ++i) {
        const int y = gradientTop + i;
        if (y < 0 || y >= height)
            continue;
        const QRgb colour = BlendColor(accent, formColor, i, fadeSteps).rgb();
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill(line, line + width, colour);
    }

    // Corner line i runs at 45 degrees from (width - i, height) to (width, height - i),
    // and from (i, height) to (0, height - i), neither end point drawn. So the pixel
    // (x, y) lies on right-hand line (width - x) + (height - y) and on left-hand line
    // x + (height - y); the left-hand lines never reach column 0.
    const int legs = width / 2;
    QVarLengthArray<QRgb, 512> shades(legs + 1);
    for (int i = 0; i <= legs; ++i)
        shades[i] = BlendColor(accent, formColor, i, legs).rgb();
    for (int y = qMax(0, height - legs); y < height; ++y) {
        const int up = height - y;
        const int reach = legs - up;
        if (reach < 1)
            continue;
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = qMax(0, width - reach); x < width; ++x)
            line[x] = shades[(width - x) + up];
        for (int x = 1; x <= reach && x < width; ++x)
            line[x] = shades[x + up];
    }
}

void PaintAngledNames(QPainter& canvas, const QString& name, const QColor& accent,
                      const QRect& okButton) {
    const QFont& font = canvas.font();
    const int size = QFontInfo(font).pixelSize();
    const int textHeight = QFontMetrics(font).height();
    const int left = okButton.x();
    const int top = okButton.y();
    const int w = okButton.width();
    const int h = okButton.height();

    const QPen pen = canvas.pen();
    canvas.setPen(accent);
    DrawAngledText(left + w / 2 + w / 16 + 4, top + h / 2 - 8, 45, size, name, canvas);
    DrawAngledText(left + w / 2 - w / 6 - textHeight - 1, top + h / 2 + textHeight, 135, size, name,
                   canvas);
    canvas.setPen(pen);
}
