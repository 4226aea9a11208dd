#!/usr/bin/env bash
# Cross-builds the Windows program and its tests (scripts/build-windows.sh), runs the test
# programs under Wine, then drives the Windows program under Wine on a private X server
# from the Linux build's test_wine. Every run gets a Wine prefix of its own, removed after.
#   scripts/test-windows.sh [linux-build-dir]    (default build/, as scripts/test.sh made it)
# Exits non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
linux_build=${1:-$root/build}
windows_build="$root/build-win"
jobs=$(nproc)

bash "$root/scripts/build-windows.sh" "$windows_build"

prefix_dir=$(mktemp -d)
export WINEPREFIX="$prefix_dir/wine" WINEDEBUG=-all
# Wine would write menu entries for what it installs into the runner's own home, and ask to
# install .NET and the HTML engine, neither of which the tests use.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
cleanup() {
    wineserver -k 2>/dev/null || true
    rm -rf "$prefix_dir"
}
trap cleanup EXIT
# One server for the whole run: every later wine call starts in a fraction of the time.
mkdir -p "$WINEPREFIX" && wineserver -p
wineboot -i >/dev/null 2>&1
# Wine closes the desktop a second after the last program on it ends, and a program that
# starts just then may hang; on Windows the shell holds it up all the time.
wine "$windows_build/tests/wine/recorder/desktop_keeper.exe" >/dev/null 2>&1 &

(cd "$windows_build" && ctest --output-on-failure --timeout 600 -j"$jobs")
cmake --build "$linux_build" --target test_wine -j"$jobs"
(cd "$linux_build" && TARNELLO_WINDOWS_BUILD="$windows_build" \
    ctest --output-on-failure --timeout 600 -L wine)
