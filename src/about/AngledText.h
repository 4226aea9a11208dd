#pragma once

#include <QPainter>
#include <QString>

// Writes `text` in the canvas's font face, bold and `size` pixels high, in the canvas's
// pen colour, running `angle` degrees counter-clockwise from the horizontal. (x, y) is
// the top-left corner of the first character cell in the turned direction. Characters
// are drawn as they are: "&" is no accelerator mark. An empty text draws nothing.
void DrawAngledText(int x, int y, int angle, int size, const QString& text, QPainter& canvas);
