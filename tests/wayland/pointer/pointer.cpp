// A pointer and a keyboard for a headless wlroots compositor, which has no input devices of
// its own. It creates a virtual keyboard and a virtual pointer on the default seat (no
// pointer with --no-pointer) and reads commands from standard input, one a line, answering
// each with "ok" once the compositor has handled it:
//   move X Y     places the pointer at (X, Y) of the output layout
//   click        presses and releases the left button
//   rightclick   presses and releases the right button
//   key NAME     presses and releases the key of an X key name (b, Escape, Down …)
//   seat         answers "ok N": the seat's capabilities now (1 pointer, 2 keyboard), for
//                compositors that have no other way to tell
// The devices live as long as this program, so that the seat keeps them.
//
// The keyboard has the usual US layout on its usual keys: XWayland does not always take the
// layout of the keyboard that types. Under sway 1.12 it kept the usual one while wtype typed
// with a layout of only the keys it types, and a "b" came to X programs as Escape.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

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

// The same for the virtual-keyboard protocol.
const wl_interface virtualKeyboardInterface = [] {
    static const wl_message requests[] = {
        {"keymap", "uhu", noTypes},
        {"key", "uuu", noTypes},
        {"modifiers", "uuuu", noTypes},
        {"destroy", "", noTypes},
    };
    return wl_interface{"zwp_virtual_keyboard_v1", 1, 4, requests, 0, nullptr};
}();
const wl_interface* createKeyboardTypes[] = {&wl_seat_interface, &virtualKeyboardInterface};
const wl_interface keyboardManagerInterface = [] {
    static const wl_message requests[] = {
        {"create_virtual_keyboard", "on", createKeyboardTypes},
    };
    return wl_interface{"zwp_virtual_keyboard_manager_v1", 1, 1, requests, 0, nullptr};
}();

enum KeyboardRequest : uint32_t { Keymap, Key };
// WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1
constexpr uint32_t xkbKeymapFormat = 1;
// evdev's codes are XKB's less this
constexpr uint32_t evdevOffset = 8;

enum PointerRequest : uint32_t { Motion, MotionAbsolute, Button, Axis, Frame };
// BTN_LEFT and BTN_RIGHT of linux/input-event-codes.h
constexpr uint32_t leftButton = 0x110;
constexpr uint32_t rightButton = 0x111;

struct Globals {
    wl_seat* seat = nullptr;
    wl_proxy* manager = nullptr;
    wl_proxy* keyboardManager = nullptr;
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
    else if (std::strcmp(interface, keyboardManagerInterface.name) == 0)
        globals->keyboardManager =
            static_cast<wl_proxy*>(wl_registry_bind(registry, name, &keyboardManagerInterface, 1));
}
void withdraw(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registryListener = {announce, withdraw};

uint32_t now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint32_t>(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
}

// The usual US keyboard, and the key that gives each keysym without modifiers.
class Layout {
public:
    Layout() {
        m_context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
        m_keymap = m_context
                       ? xkb_keymap_new_from_names(m_context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS)
                       : nullptr;
    }
    ~Layout() {
        xkb_keymap_unref(m_keymap);
        xkb_context_unref(m_context);
    }
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    // The layout in a sealed-off file for the compositor, and its size; -1 when it failed.
    int file(uint32_t* size) const {
        if (!m_keymap)
            return -1;
        char* text = xkb_keymap_get_as_string(m_keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
        if (!text)
            return -1;
        // With its terminating zero, as the protocol has it.
        const size_t length = std::strlen(text) + 1;
        const int fd = memfd_create("keymap", MFD_CLOEXEC);
        const bool written = fd >= 0 && write(fd, text, length) == static_cast<ssize_t>(length);
        std::free(text);
        if (!written) {
            if (fd >= 0)
                close(fd);
            return -1;
        }
        *size = static_cast<uint32_t>(length);
        return fd;
    }

    // The evdev code of the key named `name`, 0 when no key gives it.
    uint32_t code(const std::string& name) const {
        const xkb_keysym_t wanted = xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_NO_FLAGS);
        if (!m_keymap || wanted == XKB_KEY_NoSymbol)
            return 0;
        for (xkb_keycode_t key = xkb_keymap_min_keycode(m_keymap);
             key <= xkb_keymap_max_keycode(m_keymap); ++key) {
            const xkb_keysym_t* symbols = nullptr;
            const int count = xkb_keymap_key_get_syms_by_level(m_keymap, key, 0, 0, &symbols);
            for (int at = 0; at < count; ++at)
                if (symbols[at] == wanted)
                    return key - evdevOffset;
        }
        return 0;
    }

private:
    xkb_context* m_context = nullptr;
    xkb_keymap* m_keymap = nullptr;
};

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
    if (!globals.keyboardManager) {
        std::fprintf(stderr, "the compositor offers no virtual keyboard\n");
        return 1;
    }
    const Layout layout;
    uint32_t keymapSize = 0;
    const int keymap = layout.file(&keymapSize);
    if (keymap < 0) {
        std::fprintf(stderr, "cannot make the US keyboard's layout\n");
        return 1;
    }
    wl_proxy* keyboard = wl_proxy_marshal_flags(
        globals.keyboardManager, 0, &virtualKeyboardInterface, 1, 0, globals.seat, nullptr);
    wl_proxy_marshal_flags(keyboard, Keymap, nullptr, 1, 0, xkbKeymapFormat, keymap, keymapSize);
    close(keymap);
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
        if (command == "key") {
            std::string name;
            words >> name;
            const uint32_t code = layout.code(name);
            if (!code) {
                std::cout << "unknown key" << std::endl;
                continue;
            }
            for (uint32_t state : {1u, 0u})
                wl_proxy_marshal_flags(keyboard, Key, nullptr, 1, 0, now(), code, state);
        } else if (!pointer) {
            std::cout << "no pointer" << std::endl;
            continue;
        } else if (command == "move") {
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
