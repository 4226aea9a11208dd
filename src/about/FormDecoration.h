#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

// The dialog's background at its full size: `formColor` down to `gradientTop`, from there
// a fade from `accent` to `formColor` at the bottom edge, and in each bottom corner a
// right-angled triangle of 45-degree lines with legs of width / 2 pixels, `accent` at the
// corner fading to `formColor` along its long side. `image` keeps its size and becomes
// Format_RGB32.
void PaintFormBackground(QImage& image, const QColor& accent, const QColor& formColor,
                         int gradientTop);

// The program's name twice in `accent` beside the OK button: rising at 45 degrees from
// right of the button's centre, and at 135 degrees from left of and below it. Uses the
// canvas's font for face and height; leaves the canvas's pen as it was.
void PaintAngledNames(QPainter& canvas, const QString& name, const QColor& accent,
                      const QRect& okButton);
