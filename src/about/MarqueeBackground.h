#pragma once

#include <QImage>
#include <QSize>

// `source` resized to `size` without smoothing: each target pixel takes the source pixel
// its position falls on, so pixels repeat and none are blended. Format_RGB32.
QImage ScaleNearest(const QImage& source, QSize size);

// The marquee's multi-colour strip (419 x 27) as stored in the program.
QImage MarqueePicture();
