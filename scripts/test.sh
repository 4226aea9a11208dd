#!/usr/bin/env bash
# Installs what is missing, builds and runs every test; then builds again with
# AddressSanitizer and UndefinedBehaviorSanitizer and runs the tests that need no X server;
# last cross-builds the Windows program and runs its tests under Wine.
# Exits non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/deps.sh"
install_missing "${BUILD_PACKAGES[@]}" "${WAYLAND_TEST_PACKAGES[@]}" "${DESKTOP_TEST_PACKAGES[@]}" libgtest-dev libgmock-dev libbenchmark-dev libxcb1-dev \
    xvfb xauth xdotool openbox x11-utils imagemagick clang libclang-rt-14-dev
jobs=$(nproc)

cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARNELLO_BUILD_TESTS=ON
cmake --build "$root/build" -j"$jobs"
# The tests labelled wine drive the Windows build; scripts/test-windows.sh runs them.
(cd "$root/build" && ctest --output-on-failure --timeout 600 -j"$jobs" -LE wine)

# A short run of every fuzzer catches a regression in the parsers and the accelerators.
bash "$root/scripts/fuzz.sh" 30

cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARNELLO_SANITIZE=ON \
    -DTARNELLO_BUILD_TESTS=ON
cmake --build "$root/build-asan" -j"$jobs"
(cd "$root/build-asan" && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure --timeout 600 -j"$jobs" -LE 'x11|wayland|wine')

bash "$root/scripts/test-windows.sh" "$root/build"

