#include "about/FloodFill.h"

#include <vector>

void FloodFillSurface(QImage& image, QPoint seed, QRgb surface, QRgb fill) {
    if (!image.valid(seed))
        return;
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image.convertTo(QImage::Format_RGB32);
    constexpr QRgb kColour = 0x00FFFFFF;
    surface &= kColour;
    // Painting the surface colour over itself would never finish, and changes nothing.
    if ((fill & kColour) == surface)
        return;
    const int width = image.width();
    const int height = image.height();
    auto row = [&](int y) {
        return reinterpret_cast<QRgb*>(image.scanLine(y));
    };
    auto isSurface = [&](const QRgb* line, int x) {
        return (line[x] & kColour) == surface;
    };
    if (!isSurface(row(seed.y()), seed.x()))
        return;

    // Scanline fill: each stacked point starts a run that is filled whole, and every
    // surface run touching it above or below is stacked once.
    std::vector<QPoint> pending{seed};
    while (!pending.empty()) {
        const QPoint p = pending.back();
        pending.pop_back();
        QRgb* line = row(p.y());
        if (!isSurface(line, p.x()))
            continue;
        int left = p.x();
        while (left > 0 && isSurface(line, left - 1))
            --left;
        int right = p.x();
        while (right + 1 < width && isSurface(line, right + 1))
            ++right;
        for (int x = left; x <= right; ++x)
            line[x] = fill;
        for (int y : {p.y() - 1, p.y() + 1}) {
            if (y < 0 || y >= height)
                continue;
            const QRgb* neighbour = row(y);
            bool inRun = false;
            for (int x = left; x <= right; ++x) {
                const bool here = isSurface(neighbour, x);
                if (here && !inRun)
                    pending.emplace_back(x, y);
                inRun = here;
            }
        }
    }
}
