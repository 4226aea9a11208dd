// A pointer for a headless wlroots compositor, which has no input devices of its own. It
// creates a virtual pointer on the default seat (none with --no-pointer, where it only
// watches the seat) and reads commands from standard input, one a line, answering each with
// "ok" once the compositor has handled it:
//   move X Y     places the pointer at (X, Y) of the output layout
//   click        presses and releases the left button
//   rightclick   presses and releases the right button
//   seat         answers "ok N": the seat's capabilities now (1 pointer, 2 keyboard), for
//                compositors that have no other way to tell
// The device lives as long as this program, so that the seat keeps a pointer.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <sstream>
#include <string>
#include <wayland-client.h>

namespace {

// The two interfaces of the virtual-pointer protocol that this tool uses, described for
// libwayland by hand: only request signatures matter to a client that never gets events.
const wl_interface* noTypes[8] = {};
const wl_interface virtualPointerInterface = [] {
    static const wl_message requests[] = {
        {"motion", "uff", noTypes},   {"motion_absolute", "uuuuu", noTypes},
        {"button", "uuu", noTypes},   {"axis", "uuf", noTypes},
        {"frame", "", noTypes},       {"axis_source", "u", noTypes},
        {"axis_stop", "uu", noTypes}, {"axis_discrete", "uufi", noTypes},
        {"destroy", "", noTypes},
    };
    return wl_interface{"zwlr_virtual_pointer_v1", 2, 9, requests, 0, nullptr};
}();
const wl_interface* createTypes[] = {&wl_seat_interface, &virtualPointerInterface};
const wl_interface managerInterface = [] {
    static const wl_message requests[] = {
        {"create_virtual_pointer", "?on", createTypes},
        {"destroy", "", noTypes},
    };
    return wl_interface{"zwlr_virtual_pointer_manager_v1", 1, 2, requests, 0, nullptr};
}();

enum PointerRequest : uint32_t { Motion, MotionAbsolute, Button, Axis, Frame };
// BTN_LEFT and BTN_RIGHT of linux/input-event-codes.h
constexpr uint32_t leftButton = 0x110;
constexpr uint32_t rightButton = 0x111;

struct Globals {
    wl_seat* seat = nullptr;
    wl_proxy* manager = nullptr;
    uint32_t capabilities = 0;
};

void seatCapabilities(void* data, wl_seat*, uint32_t capabilities) {
    static_cast<Globals*>(data)->capabilities = capabilities;
}
void seatName(void*, wl_seat*, const char*) {}
const wl_seat_listener seatListener = {seatCapabilities, seatName};

void announce(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, "wl_seat") == 0 && !globals->seat) {
        globals->seat =
            static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        wl_seat_add_listener(globals->seat, &seatListener, globals);
    } else if (std::strcmp(interface, managerInterface.name) == 0)
        globals->manager =
            static_cast<wl_proxy*>(wl_registry_bind(registry, name, &managerInterface, 1));
}
void withdraw(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registryListener = {announce, withdraw};

uint32_t now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint32_t>(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
}

} // namespace

int main(int argc, char** argv) {
    const bool device = !(argc == 4 && std::strcmp(argv[3], "--no-pointer") == 0);
    if (argc != 3 && device) {
        std::fprintf(stderr, "usage: %s LAYOUT-WIDTH LAYOUT-HEIGHT [--no-pointer]\n", argv[0]);
        return 2;
    }
    const uint32_t width = std::stoul(argv[1]);
    const uint32_t height = std::stoul(argv[2]);
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "no Wayland display\n");
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &globals);
    wl_display_roundtrip(display);
    if (device && !globals.manager) {
        std::fprintf(stderr, "the compositor offers no virtual pointer\n");
        return 1;
    }
    wl_proxy* pointer = device
                            ? wl_proxy_marshal_flags(globals.manager, 0, &virtualPointerInterface,
                                                     1, 0, globals.seat, nullptr)
                            : nullptr;
    wl_display_roundtrip(display);
    std::cout << "ok" << std::endl;

    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "seat") {
            if (wl_display_roundtrip(display) < 0)
                return 1;
            std::cout << "ok " << globals.capabilities << std::endl;
            continue;
        }
        if (!pointer) {
            std::cout << "no pointer" << std::endl;
            continue;
        }
        if (command == "move") {
            uint32_t x = 0, y = 0;
            words >> x >> y;
            wl_proxy_marshal_flags(pointer, MotionAbsolute, nullptr, 2, 0, now(), x, y, width,
                                   height);
            wl_proxy_marshal_flags(pointer, Frame, nullptr, 2, 0);
        } else if (command == "click" || command == "rightclick") {
            const uint32_t button = command == "click" ? leftButton : rightButton;
            for (uint32_t state : {1u, 0u}) {
                wl_proxy_marshal_flags(pointer, Button, nullptr, 2, 0, now(), button, state);
                wl_proxy_marshal_flags(pointer, Frame, nullptr, 2, 0);
            }
        } else {
            std::cout << "unknown command" << std::endl;
            continue;
        }
        if (wl_display_roundtrip(display) < 0)
            return 1;
        std::cout << "ok" << std::endl;
    }
    wl_display_disconnect(display);
    return 0;
}
