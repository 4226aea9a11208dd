#!/usr/bin/env bash
# Installs what is missing, builds in build/ and runs every Linux test, the desktops among
# them (scripts/test.sh runs it first, and .ci/run once more inside a Debian 13 system).
# Exits non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/deps.sh"
install_missing "${BUILD_PACKAGES[@]}" "${WAYLAND_TEST_PACKAGES[@]}" "${DESKTOP_TEST_PACKAGES[@]}" \
    "${X11_TEST_PACKAGES[@]}" "${ACCESSIBILITY_TEST_PACKAGES[@]}"
install_available "${NEWER_DESKTOP_TEST_PACKAGES[@]}"
jobs=$(nproc)

cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARNELLO_BUILD_TESTS=ON
cmake --build "$root/build" -j"$jobs"
# The tests labelled wine drive the Windows build; scripts/test-windows.sh runs them.
(cd "$root/build" && ctest --output-on-failure --timeout 600 -j"$jobs" -LE 'wine|wayland')
# The desktops come last, half as many at once: each is a whole compositor with XWayland.
(cd "$root/build" && ctest --output-on-failure --timeout 600 -j"$(((jobs + 1) / 2))" -L wayland)
