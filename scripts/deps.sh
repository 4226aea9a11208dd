# Installs the Debian packages named as arguments that are not installed yet. Sourced by
# run.sh and test.sh; a machine that has everything pays one dpkg query.
install_missing() {
    local missing=()
    local package
    for package in "$@"; do
        dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What building and running the program needs; qt6-wayland lets it run natively on a
# Wayland desktop.
BUILD_PACKAGES=(g++ cmake ninja-build qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev
    qt6-wayland fonts-liberation fonts-dejavu-core)

# What the Wayland tests need: a headless compositor with XWayland, screenshots, a virtual
# keyboard, xhost to let root's X programs in, and libwayland for the tests' virtual pointer.
WAYLAND_TEST_PACKAGES=(sway xwayland grim wtype x11-xserver-utils libwayland-dev pkg-config)

# What the Wayland tests need for GNOME Shell and KWin, headless: the shell with PipeWire, which
# its remote-desktop input goes through, a bus daemon for its session and the system bus it
# expects, and KWin with the XML of its fake-input protocol.
DESKTOP_TEST_PACKAGES=(gnome-shell pipewire dbus-daemon kwin-wayland plasma-wayland-protocols)

# What the Windows cross build and its tests under Wine need besides BUILD_PACKAGES (the
# host's moc and rcc come from there).
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    googletest wine wine64 xvfb xauth xdotool openbox x11-utils)

# What bench/popup.sh needs besides BUILD_PACKAGES: a private X server, the launcher it is
# compared with, and the GTK platform theme it is also timed with.
BENCH_PACKAGES=(xvfb rofi qt6-gtk-platformtheme)
