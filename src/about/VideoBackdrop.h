#pragma once

#include <QColor>
#include <QImage>
#include <QRandomGenerator>
#include <QSize>

// What is drawn at random once per run for the picture under the marquee: its colour and
// the place of the first logo copy. The second copy stands at (313 - x1, y1).
struct BackdropLayout {
    QColor colour;
    int x1 = 0;
    int y1 = 0;
};

// Colour first (red, green, blue from 0 to 255), then x1 from 0 to 32 and y1 from 0 to 72.
BackdropLayout RandomBackdropLayout(QRandomGenerator& random);

// A picture of `size` in the layout's colour inside a 1-pixel black outline, with two copies
// of `logo` cut out along their outline: the logo's white that is connected to its four
// corner seeds (1, 1), (w - 1, 1), (w - 1, h - 1), (1, h - 1) takes the backdrop colour,
// white enclosed by the logo stays white, every other pixel keeps its colour. Copies are
// clipped at the picture's edges.
QImage PaintVideoBackdrop(const QImage& logo, const BackdropLayout& layout,
                          QSize size = QSize(559, 145));
