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

# Like install_missing, for packages that only some releases have: those that apt knows no
# candidate of here are left out.
install_available() {
    local offered=()
    local package
    for package in "$@"; do
        apt-cache policy "$package" 2>/dev/null | grep -q '^ *Candidate: [^(]' && offered+=("$package")
    done
    [ ${#offered[@]} -eq 0 ] || install_missing "${offered[@]}"
}

# What building and running the program needs; qt6-wayland lets it run natively on a
# Wayland desktop.
BUILD_PACKAGES=(g++ cmake ninja-build qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev
    qt6-wayland fonts-liberation fonts-dejavu-core)

# What the Wayland tests need: a headless compositor with XWayland, screenshots, xhost to let
# root's X programs in, and libwayland and libxkbcommon for the tests' virtual pointer and
# keyboard.
WAYLAND_TEST_PACKAGES=(sway xwayland grim x11-xserver-utils libwayland-dev libxkbcommon-dev
    pkg-config)

# What the Wayland tests need for GNOME Shell and KWin, headless: the shell with PipeWire, which
# its remote-desktop input goes through, a bus daemon for its session and the system bus it
# expects, and KWin with the XML of its fake-input protocol.
DESKTOP_TEST_PACKAGES=(gnome-shell pipewire dbus-daemon kwin-wayland plasma-wayland-protocols)

# Desktops that only newer releases have: labwc (from Debian 13 on), with wlr-randr to size its
# screens and swaybg for its background.
NEWER_DESKTOP_TEST_PACKAGES=(labwc wlr-randr swaybg)

# What the tests need besides: GoogleTest and Google Benchmark, a private X server with a
# window manager and the X tools that drive it, libXtst for keys pressed as a keyboard does,
# and clang with its runtime for the fuzzers.
X11_TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool openbox x11-utils
    libxtst-dev imagemagick clang libclang-rt-dev)

# What the tests that meet the program as a screen reader does need: the accessibility bus and
# its launcher, libatspi for the tests' client, and a session bus with dbus-send to start it.
ACCESSIBILITY_TEST_PACKAGES=(at-spi2-core libatspi2.0-dev dbus-daemon dbus-bin)

# What the Windows cross build and its tests under Wine need besides BUILD_PACKAGES (the
# host's moc and rcc come from there when they are the Windows Qt's version), and xz to
# unpack that Qt.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    xz-utils googletest wine wine64 xvfb xauth xdotool openbox x11-utils)

# What scripts/package.sh needs besides BUILD_PACKAGES: the package tools, the dependencies
# computed from the binaries, and the checkers the package must pass.
PACKAGE_PACKAGES=(dpkg-dev lintian desktop-file-utils appstream)

# What the package test installs into a fresh system besides the package: a private X
# server with a window manager and the X tools that drive it.
PACKAGE_TEST_PACKAGES=(xvfb xauth openbox xdotool x11-utils)

# What bench/popup.sh needs besides BUILD_PACKAGES: a private X server, the launcher it is
# compared with, and the GTK platform theme it is also timed with.
BENCH_PACKAGES=(xvfb rofi qt6-gtk-platformtheme)

# The registry's address as this machine's apt has it (the first deb entry), for making
# systems of other releases from it.
apt_mirror() {
    local uri
    uri=$(sed -n 's/^URIs:[[:space:]]*\([^[:space:]]*\).*/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n 1)
    [ -n "$uri" ] || uri=$(awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /:\/\//) { print $i; exit } }' \
        /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null | head -n 1)
    echo "${uri:-http://deb.debian.org/debian}"
}
