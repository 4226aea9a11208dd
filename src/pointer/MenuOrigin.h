#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

// Where a menu opens inside `area` (the screen it opens on): with its top-left corner at the
// pointer when the pointer's position is known, otherwise centred; moved back inside the
// area where it would stick out, as a menu at the pointer does near a screen's edge.
QPoint menuOrigin(std::optional<QPoint> pointer, const QRect& area, const QSize& menu);
