#pragma once

#include <QImage>

// The glyph mask of a black-on-white text rendering as Format_Grayscale8: 0 on every
// pixel that is not exactly white (anti-aliased edges included), 255 elsewhere.
QImage MakeTextMask(const QImage& blackOnWhite);

// Composes one marquee frame in place. Column j of `frame` shows, where the mask marks a
// glyph, the pixel of `colorText` (the text in its colour on black); elsewhere the
// background's column x + j, row for row. Columns whose background column lies outside
// `background` keep their old pixels; columns past the mask are plain background. The
// frame is expected to be one column wider than the mask and as high as it; nothing is
// allocated.
void ComposeMarqueeFrame(QImage& frame, const QImage& background, const QImage& mask,
                         const QImage& colorText, int x);
