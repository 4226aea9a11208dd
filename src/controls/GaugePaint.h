#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QtGlobal>

// The whole-number share of the way from `minValue` to `maxValue` that `progress` has
// gone, in percent, truncated toward zero; 0 when the range is empty.
int gaugePercent(qint64 minValue, qint64 maxValue, qint64 progress);

// Draws a horizontal gauge over the whole of `image` (Format_RGB32): a 1-pixel black
// frame, inside it `backColor` with a bar in `foreColor` from the left edge, `percent`
// percent of the inner width wide (truncated), and, if `showText`, "<percent>%" centred
// in `font`, each of its pixels the bitwise complement of the colour beneath it.
void paintGauge(QImage& image, int percent, const QColor& foreColor, const QColor& backColor,
                const QFont& font, bool showText = true);
