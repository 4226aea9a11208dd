#pragma once

#include <QImage>

// A copy of `picture` in which every pixel of exactly the colour of its bottom-left pixel is
// fully transparent: the way a picture without an alpha channel marks its background.
QImage TransparentPicture(const QImage& picture);
