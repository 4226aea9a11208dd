#!/usr/bin/env bash
# Time from starting `tarnello.exe Werkzeuge` under Wine to its popup menu being mapped,
# beside the Linux build's `tarnello Werkzeuge` on the same private Xvfb, for a 20-entry
# and a 1000-entry list, interleaved; medians of repeated runs, and the exe's size. A figure
# for orientation: Wine is not Windows.
#   bench/popup-wine.sh [runs]   (after scripts/build-windows.sh and a Release build in build/)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build}
windows_build=${WINDOWS_BUILD_DIR:-$root/build-win}
runs=${1:-15}
cmake --build "$build" --target tarnello popup_latency >/dev/null

work=$(mktemp -d)
export WINEPREFIX="$work/wine" WINEDEBUG=-all
trap 'wineserver -k 2>/dev/null; kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
source "$root/bench/xvfb.sh"
# A running server, as on a desktop where Wine programs have run before.
mkdir -p "$WINEPREFIX" && wineserver -p
wineboot -i >/dev/null 2>&1

for n in 20 1000; do
    mkdir -p "$work/$n"
    cp "$build/tarnello" "$build/libtarnello-qt.so" "$windows_build/tarnello.exe" "$work/$n/"
    { printf '[Werkzeuge]\r\n'; for i in $(seq "$n"); do printf 'Programm %d=""C:\\windows\\system32\\cmd.exe" /c %d"\r\n' "$i" "$i"; done; } >"$work/$n/Executables.ini"
    # The first start in a prefix also sets up fonts and the registry.
    "$build/bench/popup_latency" "$(command -v wine)" "$work/$n/tarnello.exe" Werkzeuge >/dev/null
done

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

printf '%-8s %-14s %12s\n' entries program 'ms to menu'
for n in 20 1000; do
    : >"$work/l.$n"; : >"$work/w.$n"
    for _ in $(seq "$runs"); do
        "$build/bench/popup_latency" "$work/$n/tarnello" Werkzeuge >>"$work/l.$n"
        "$build/bench/popup_latency" "$(command -v wine)" "$work/$n/tarnello.exe" Werkzeuge >>"$work/w.$n"
    done
    printf '%-8s %-14s %12s\n' "$n" linux "$(cut -d' ' -f1 "$work/l.$n" | median | awk '{printf "%.1f", $1/1000}')"
    printf '%-8s %-14s %12s\n' "$n" "wine (.exe)" "$(cut -d' ' -f1 "$work/w.$n" | median | awk '{printf "%.1f", $1/1000}')"
done
printf 'tarnello.exe: %s bytes\n' "$(stat -c %s "$windows_build/tarnello.exe")"
