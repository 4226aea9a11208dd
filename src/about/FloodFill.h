#pragma once

#include <QImage>
#include <QPoint>

// Paints `fill` over the region of pixels of exactly the colour `surface` that is
// connected to `seed` through their edges (not corners). A seed outside the picture or
// of another colour fills nothing. Alpha is ignored in the comparison.
void FloodFillSurface(QImage& image, QPoint seed, QRgb surface, QRgb fill);
