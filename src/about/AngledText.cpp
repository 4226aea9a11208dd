/*
 * Turns the canvas itself around (x, y) and then draws ordinary level text in it.
 */
#include "about/AngledText.h"

#include <QFontMetrics>

void DrawAngledText(int x, int y, int angle, int size, const QString& text, QPainter& canvas) {
    if (text.isEmpty())
        return;
    QFont font = canvas.font();
    font.setPixelSize(size);
    font.setBold(true);
    canvas.save();
    canvas.setFont(font);
    canvas.translate(x, y);
    // QPainter turns clockwise on the y-down surface.
    canvas.rotate(-angle);
    // drawText takes the baseline, so the ascent puts the cell's top at (x, y).
    canvas.drawText(0, QFontMetrics(font).ascent(), text);
    canvas.restore();
}
