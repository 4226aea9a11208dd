#!/usr/bin/env bash
# Installs what is missing, builds and runs every test (scripts/test-linux.sh); then builds
# again with AddressSanitizer and UndefinedBehaviorSanitizer and runs the tests that need no
# X server; last cross-builds the Windows program and runs its tests under Wine.
# Exits non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/deps.sh"
jobs=$(nproc)

bash "$root/scripts/test-linux.sh"

# A short run of every fuzzer catches a regression in the parsers and the accelerators.
bash "$root/scripts/fuzz.sh" 30

cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARNELLO_SANITIZE=ON \
    -DTARNELLO_BUILD_TESTS=ON
cmake --build "$root/build-asan" -j"$jobs"
(cd "$root/build-asan" && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure --timeout 600 -j"$jobs" -LE 'x11|wayland|wine')

bash "$root/scripts/test-windows.sh" "$root/build"
