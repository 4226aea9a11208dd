#include "handoff/LocalSocket.h"
#include "handoff/ResidentPath.h"

#include <cstdlib>

namespace {
std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

const char* const Directory = "/tarnello";
} // namespace

std::string displayOf(const std::string& x11, const std::string& wayland) {
    if (x11.empty() && wayland.empty())
        return {};
    return "x11=" + x11 + ",wayland=" + wayland;
}

std::string currentDisplay() {
    return displayOf(variable("DISPLAY"), variable("WAYLAND_DISPLAY"));
}

std::string residentSocketPath(const std::string& runtimeDir, const std::string& display) {
    if (runtimeDir.empty() || display.empty())
        return {};
    // The name keeps to characters that need no quoting anywhere; two displays that map
    // to one name are told apart by the display the request names.
    std::string name = "resident-";
    for (const char c : display) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '-';
        name.push_back(plain ? c : '_');
    }
    return runtimeDir + Directory + "/" + name;
}

const char* noResidentAddressReason() {
    return "no display, or no private XDG_RUNTIME_DIR";
}

const char* residentScope() {
    return "this display";
}

std::string currentResidentSocketPath(bool create) {
    const std::string runtimeDir = variable("XDG_RUNTIME_DIR");
    if (runtimeDir.empty() || currentDisplay().empty() ||
        !privateDirectory(runtimeDir + Directory, create))
        return {};
    return residentSocketPath(runtimeDir, currentDisplay());
}
