#pragma once

#include <QPoint>
#include <QtGlobal>
#include <optional>

// A pointer motion that an X server reported, in the coordinates of the window it reported
// it to.
struct XMotion {
    quint32 window = 0;
    QPoint at;
};

// The motion that `event` reports, if it is one: an X event as XCB hands it over, either the
// core protocol's MotionNotify or XInput 2's Motion, which comes as a generic event of the
// extension whose major opcode is `xinput` (0: not known, no XInput 2 event is taken). The
// server's own reports only, none that another client sent.
std::optional<XMotion> xMotion(const void* event, quint8 xinput);
