/*
 * Loads the strip and stretches it by integer index arithmetic; a picture that fails to load stays
 * null and becomes plain black.
 */
#include "about/MarqueeBackground.h"

QImage ScaleNearest(const QImage& source, QSize size) {
    QImage target(size, QImage::Format_RGB32);
    if (source.isNull()) {
        target.fill(Qt::black);
        return target;
    }
    const QImage from = source.convertToFormat(QImage::Format_RGB32);
    const qint64 sw = from.width();
    const qint64 sh = from.height();
    for (int y = 0; y < target.height(); ++y) {
        // Rounding down keeps the index inside the source: stretching 27 rows to 28, the last row
        // reads 27 * 27 / 28 = 26.
        const QRgb* in =
            reinterpret_cast<const QRgb*>(from.constScanLine(int(y * sh / size.height())));
        QRgb* out = reinterpret_cast<QRgb*>(target.scanLine(y));
        for (int x = 0; x < target.width(); ++x)
            out[x] = in[x * sw / size.width()];
    }
    return target;
}

QImage MarqueePicture() {
    return QImage(QStringLiteral(":/pictures/marquee.png")).convertToFormat(QImage::Format_RGB32);
}
