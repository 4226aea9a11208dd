// Starts a program on the X server named by DISPLAY and reports, as one line
// "<microseconds> <peak KiB>", the time from the start until the program's first
// override-redirect window larger than a pixel (a popup menu) is mapped, and the process's peak
// resident memory. The program is ended with SIGTERM once the menu is up.
//   popup_latency <program> [arguments…]
// With POPUP_LATENCY_EPOCH set, the moment of the start is also written to standard error as
// "start <microseconds since the Unix epoch>", for lining the time up with the program's own.
// With POPUP_LATENCY_OWNER set, the menu window's _NET_WM_PID is written there too, as
// "owner <pid>" (0 when the window has none), read before the program is ended: a menu shown
// for it by another process may close as soon as it ends.
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

bool isPoint(xcb_connection_t* connection, xcb_window_t window) {
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    const bool point = geometry && geometry->width <= 1 && geometry->height <= 1;
    std::free(geometry);
    return point;
}

std::uint32_t ownerOf(xcb_connection_t* connection, xcb_window_t window) {
    static const char name[] = "_NET_WM_PID";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr);
    std::uint32_t pid = 0;
    if (atom && atom->atom != XCB_ATOM_NONE) {
        xcb_get_property_reply_t* property = xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, window, atom->atom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        if (property && xcb_get_property_value_length(property) == sizeof pid)
            pid = *static_cast<const std::uint32_t*>(xcb_get_property_value(property));
        std::free(property);
    }
    std::free(atom);
    return pid;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: popup_latency program [arguments...]\n");
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "no X server\n");
        return 2;
    }
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);

    if (std::getenv("POPUP_LATENCY_EPOCH"))
        std::fprintf(stderr, "start %lld\n",
                     static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                                std::chrono::system_clock::now().time_since_epoch())
                                                .count()));
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execv(argv[1], argv + 1);
        _exit(127);
    }
    long micros = -1;
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
        const bool mapped =
            (event->response_type & 0x7f) == XCB_MAP_NOTIFY && map->override_redirect;
        const xcb_window_t window = map->window;
        std::free(event);
        // Under Wine the launcher's invisible foreground window is mapped first, one pixel
        // large; the menu is the first window larger than that.
        if (mapped && isPoint(connection, window))
            continue;
        if (mapped) {
            micros = std::chrono::duration_cast<std::chrono::microseconds>(
                         std::chrono::steady_clock::now() - start)
                         .count();
            if (std::getenv("POPUP_LATENCY_OWNER"))
                std::fprintf(stderr, "owner %u\n", ownerOf(connection, window));
            break;
        }
    }
    kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    xcb_disconnect(connection);
    std::printf("%ld %ld\n", micros, usage.ru_maxrss);
    return micros < 0 ? 1 : 0;
}
