/*
 * Clears the background of a converted copy, leaving the caller's picture as it was.
 */
#include "controls/TransparentPicture.h"

QImage TransparentPicture(const QImage& picture) {
    if (picture.isNull())
        return picture;
    QImage result = picture.convertToFormat(QImage::Format_ARGB32);
    // Alpha is forced to opaque here and in the comparison, so only the colour counts.
    const QRgb background = result.pixel(0, result.height() - 1) | 0xff000000u;
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            if ((line[x] | 0xff000000u) == background)
                line[x] = 0;
        }
    }
    return result;
}
