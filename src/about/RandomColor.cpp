/*
 * Draws each channel in its own statement, because C++ leaves the evaluation order of function
 * arguments open and a seeded generator must give repeatable colours.
 */
#include "about/RandomColor.h"

QColor RandomColor(QRandomGenerator& random) {
    const int red = int(random.bounded(256));
    const int green = int(random.bounded(256));
    const int blue = int(random.bounded(256));
    return QColor(red, green, blue);
}

QColor RandomLightColor(QRandomGenerator& random) {
    const int red = 128 + int(random.bounded(128));
    const int green = 128 + int(random.bounded(128));
    const int blue = 128 + int(random.bounded(128));
    return QColor(red, green, blue);
}
