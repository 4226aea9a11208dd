#pragma once

#include "WaylandSession.h"

#include <QImage>
#include <QRect>
#include <memory>

// A small part of a desktop's screens as the compositor shows it now, taken through the
// compositor's own interface: sway's screen copy (grim), GNOME Shell's screenshot service,
// KWin's. Far cheaper than a whole screen, so that a bench can ask for it over and over
// while a program starts.
class AreaShot {
public:
    virtual ~AreaShot() = default;
    // A null image when the compositor gave none.
    virtual QImage take(const QRect& area) = 0;

    // The way to `session`'s compositor, run by the compositor's own user; empty when there
    // is none, with the reason in `failure`.
    static std::unique_ptr<AreaShot> of(const WaylandSession& session, QString* failure);
};
