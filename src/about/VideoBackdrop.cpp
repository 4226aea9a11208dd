#include "about/VideoBackdrop.h"

#include "about/FloodFill.h"

#include <vector>

namespace {

// Puts the second copy as far from the right edge as the first is from the left, less one.
constexpr int kMirrorLeft = 313;
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;

bool isWhite(QRgb pixel) {
    return (pixel & 0x00FFFFFF) == 0x00FFFFFF;
}

} // namespace

BackdropLayout RandomBackdropLayout(QRandomGenerator& random) {
    BackdropLayout layout;
    const int red = int(random.bounded(256));
    const int green = int(random.bounded(256));
    const int blue = int(random.bounded(256));
    layout.colour = QColor(red, green, blue);
    layout.x1 = int(random.bounded(33));
    layout.y1 = int(random.bounded(73));
    return layout;
}

QImage PaintVideoBackdrop(const QImage& logo, const BackdropLayout& layout, QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    const QRgb backdrop = layout.colour.rgb();
    picture.fill(backdrop);
    for (int x = 0; x < picture.width(); ++x) {
        picture.setPixel(x, 0, kBlack);
        picture.setPixel(x, picture.height() - 1, kBlack);
    }
    for (int y = 0; y < picture.height(); ++y) {
        picture.setPixel(0, y, kBlack);
        picture.setPixel(picture.width() - 1, y, kBlack);
    }
    if (logo.isNull())
        return picture;

    // The fill copy marks the outer white black; the mask remembers where the logo was
    // white at all. Per pixel the copy is then (white ? backdrop : black) OR fill copy:
    // a logo colour stays, outer white becomes the backdrop, inner white stays white.
    QImage fill = logo.convertToFormat(QImage::Format_RGB32);
    const int w = fill.width();
    const int h = fill.height();
    std::vector<bool> white(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(fill.constScanLine(y));
        for (int x = 0; x < w; ++x)
            white[size_t(y) * size_t(w) + size_t(x)] = isWhite(line[x]);
    }
    for (const QPoint seed :
         {QPoint(1, 1), QPoint(w - 1, 1), QPoint(w - 1, h - 1), QPoint(1, h - 1)})
        FloodFillSurface(fill, seed, kWhite, kBlack);

    for (const QPoint origin :
         {QPoint(layout.x1, layout.y1), QPoint(kMirrorLeft - layout.x1, layout.y1)}) {
        for (int y = 0; y < h; ++y) {
            const int py = origin.y() + y;
            if (py < 0 || py >= picture.height())
                continue;
            const QRgb* source = reinterpret_cast<const QRgb*>(fill.constScanLine(y));
            QRgb* target = reinterpret_cast<QRgb*>(picture.scanLine(py));
            for (int x = 0; x < w; ++x) {
                const int px = origin.x() + x;
                if (px < 0 || px >= picture.width())
                    continue;
                const QRgb base = white[size_t(y) * size_t(w) + size_t(x)] ? backdrop : kBlack;
                target[px] = base | source[x];
            }
        }
    }
    return picture;
}
