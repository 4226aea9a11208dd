#include "pointer/XMotion.h"

#include <cstring>

namespace {

// Event codes of the X protocol and of XInput 2.
constexpr quint8 MotionNotify = 6;
constexpr quint8 GenericEvent = 35;
constexpr quint16 XIMotion = 6;

template <typename T> T field(const void* event, int offset) {
    T value;
    std::memcpy(&value, static_cast<const char*>(event) + offset, sizeof value);
    return value;
}

} // namespace

std::optional<XMotion> xMotion(const void* event, quint8 xinput) {
    // With the top bit set, another client sent the event: it is not the server's report.
    const quint8 code = field<quint8>(event, 0);
    if (code == MotionNotify)
        // event (window) at 12, event-x and event-y (INT16) at 24 and 26.
        return XMotion{field<quint32>(event, 12),
                       QPoint(field<qint16>(event, 24), field<qint16>(event, 26))};
    if (code != GenericEvent || xinput == 0 || field<quint8>(event, 1) != xinput ||
        field<quint16>(event, 8) != XIMotion)
        return std::nullopt;
    // A device event: deviceid at 10, event (window) at 24; event-x and event-y (FP16.16) at
    // 40 and 44 and sourceid at 52 of the wire form, which XCB hands over four bytes further
    // on from 32, past the full sequence number that it keeps there.
    constexpr int xcbShift = 4;
    // Only the master pointer's, reported for it on behalf of the device that moved it. Qt also
    // selects the events of devices that scroll, reported for the device itself (deviceid is
    // sourceid), and XWayland's such device has been seen reporting the place where the pointer
    // was before the compositor told where it is, just ahead of the master pointer's report of
    // the true one.
    if (field<quint16>(event, 10) == field<quint16>(event, 52 + xcbShift))
        return std::nullopt;
    const auto fixed = [&](int offset) {
        return field<qint32>(event, offset + xcbShift) >> 16;
    };
    return XMotion{field<quint32>(event, 24), QPoint(fixed(40), fixed(44))};
}
