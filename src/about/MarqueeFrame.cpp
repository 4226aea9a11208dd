/*
 * Turns a text rendering into a mask, then uses that mask to lay coloured glyphs over a moving
 * section of the background. The mask is made once per text, while composing runs for each step.
 * Pixels are read as raw 32-bit values, so frame, background and coloured text must be
 * Format_RGB32.
 */
#include "about/MarqueeFrame.h"

QImage MakeTextMask(const QImage& blackOnWhite) {
    const QImage source = blackOnWhite.convertToFormat(QImage::Format_RGB32);
    QImage mask(source.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < source.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        uchar* out = mask.scanLine(y);
        for (int x = 0; x < source.width(); ++x)
            out[x] = (in[x] & 0x00FFFFFF) == 0x00FFFFFF ? 255 : 0;
    }
    return mask;
}

void ComposeMarqueeFrame(QImage& frame, const QImage& background, const QImage& mask,
                         const QImage& colorText, int x) {
    const int frameWidth = frame.width();
    const int maskWidth = qMin(mask.width(), colorText.width());
    const int backgroundWidth = background.width();
    // The background columns that exist: frame columns [first, last).
    const int first = qBound(0, -x, frameWidth);
    // At x = -30 a 101-column frame takes columns 30 to 100; at x = 400 over a 401-column
    // background only column 0 is filled.
    const int last = qBound(0, backgroundWidth - x, frameWidth);
    for (int y = 0; y < frame.height(); ++y) {
        QRgb* out = reinterpret_cast<QRgb*>(frame.scanLine(y));
        if (y < background.height()) {
            const QRgb* strip = reinterpret_cast<const QRgb*>(background.constScanLine(y));
            // The background goes in first, overwriting the glyphs of the previous step; the
            // glyphs follow on top.
            for (int j = first; j < last; ++j)
                out[j] = strip[x + j];
        }
        if (y < mask.height() && y < colorText.height()) {
            const uchar* glyph = mask.constScanLine(y);
            const QRgb* colour = reinterpret_cast<const QRgb*>(colorText.constScanLine(y));
            for (int j = 0; j < maskWidth && j < frameWidth; ++j) {
                if (glyph[j] == 0)
                    out[j] = colour[j];
            }
        }
    }
}
