#pragma once

#include <QColor>
#include <QRandomGenerator>

// Red, green and blue each drawn uniformly from 0 to 255, in that order.
QColor RandomColor(QRandomGenerator& random);
// Red, green and blue each drawn uniformly from 128 to 255: light enough to stand out on
// the dialog's black.
QColor RandomLightColor(QRandomGenerator& random);
