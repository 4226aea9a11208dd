#include "pointer/XMotion.h"

#include <array>
#include <cstring>
#include <gtest/gtest.h>

namespace {

using Event = std::array<unsigned char, 64>;

template <typename T> void put(Event& event, int offset, T value) {
    std::memcpy(event.data() + offset, &value, sizeof value);
}

// A core MotionNotify as XCB hands it over.
Event coreMotion(quint8 code, quint32 window, qint16 x, qint16 y) {
    Event event{};
    event[0] = code;
    put(event, 12, window);
    put<qint16>(event, 24, x);
    put<qint16>(event, 26, y);
    return event;
}

// An XInput 2 device event of `type` from the extension `opcode`, as XCB hands it over: the
// full sequence number at 32 moves the rest of the wire form four bytes on. Reported for
// `device`, the master pointer (2) unless told, on behalf of the device `source`.
Event xi2Event(quint8 opcode, quint16 type, quint32 window, double x, double y, quint16 source = 8,
               quint16 device = 2) {
    Event event{};
    event[0] = 35;
    event[1] = opcode;
    put<quint16>(event, 8, type);
    put<quint16>(event, 10, device);
    put(event, 24, window);
    put<quint16>(event, 56, source);
    put(event, 36, qint32(-1000 * 65536)); // root-x: not the window's
    put(event, 44, qint32(x * 65536));
    put(event, 48, qint32(y * 65536));
    return event;
}

TEST(XMotion, ReadsTheCoreAndXInput2MotionsAndNothingElse) {
    constexpr quint8 xinput = 131;
    const struct {
        const char* name;
        Event event;
        quint8 xinput;
        std::optional<XMotion> motion;
    } cases[] = {
        {"core motion", coreMotion(6, 0x2a00001, 300, 200), xinput, XMotion{0x2a00001, {300, 200}}},
        {"core motion sent by a client", coreMotion(6 | 0x80, 7, -5, 12), xinput, std::nullopt},
        {"core enter", coreMotion(7, 7, 300, 200), xinput, std::nullopt},
        {"XInput 2 motion", xi2Event(xinput, 6, 0x2a00001, 300.75, 200.25), xinput,
         XMotion{0x2a00001, {300, 200}}},
        {"XInput 2 motion left of the window", xi2Event(xinput, 6, 9, -2.5, 4), xinput,
         XMotion{9, {-3, 4}}},
        {"XInput 2 motion of a device, not of the master pointer",
         xi2Event(xinput, 6, 9, 270, 180, 8, 8), xinput, std::nullopt},
        {"XInput 2 enter", xi2Event(xinput, 7, 9, 1, 1), xinput, std::nullopt},
        {"another extension's generic event", xi2Event(140, 6, 9, 1, 1), xinput, std::nullopt},
        {"XInput unknown", xi2Event(xinput, 6, 9, 1, 1), 0, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<XMotion> motion = xMotion(c.event.data(), c.xinput);
        ASSERT_EQ(motion.has_value(), c.motion.has_value()) << c.name;
        if (motion) {
            EXPECT_EQ(motion->window, c.motion->window) << c.name;
            EXPECT_EQ(motion->at, c.motion->at) << c.name;
        }
    }
}

} // namespace
