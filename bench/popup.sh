#!/usr/bin/env bash
# Time from starting `tarnello <parameter>` to its popup menu being mapped, and the peak
# memory of such a run, on a private Xvfb; medians of repeated runs, for a 20-entry and a
# 1000-entry list, interleaved with the bare Qt floor (bench/menu_floor.cpp), and the ratio
# of the two.
#   bench/popup.sh [runs]   (after a Release build in build/)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build}
runs=${1:-30}
cmake --build "$build" --target tarnello popup_latency menu_floor >/dev/null

work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
source "$root/bench/xvfb.sh"

for n in 20 1000; do
    mkdir -p "$work/$n"
    cp "$build/tarnello" "$work/$n/tarnello"
    { printf '[Werkzeuge]\r\n'; for i in $(seq "$n"); do printf 'Programm %d=""/usr/bin/true" %d"\r\n' "$i" "$i"; done; } >"$work/$n/Executables.ini"
done

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

declare -A ms mib
printf '%-8s %-10s %12s %12s\n' entries program 'ms to menu' 'peak MiB'
for n in 20 1000; do
    : >"$work/t.$n" ; : >"$work/f.$n"
    for _ in $(seq "$runs"); do
        "$build/bench/popup_latency" "$work/$n/tarnello" Werkzeuge >>"$work/t.$n"
        "$build/bench/popup_latency" "$build/bench/menu_floor" "$n" >>"$work/f.$n"
    done
    for kind in t f; do
        name=$([ $kind = t ] && echo tarnello || echo floor)
        ms[$kind]=$(cut -d' ' -f1 "$work/$kind.$n" | median | awk '{printf "%.2f", $1/1000}')
        mib[$kind]=$(cut -d' ' -f2 "$work/$kind.$n" | median | awk '{printf "%.1f", $1/1024}')
        printf '%-8s %-10s %12s %12s\n' "$n" "$name" "${ms[$kind]}" "${mib[$kind]}"
    done
    awk -v n="$n" -v t="${ms[t]}" -v f="${ms[f]}" -v tm="${mib[t]}" -v fm="${mib[f]}" \
        'BEGIN {printf "%-8s %-10s %12.3f %12.3f\n", n, "ratio", t / f, tm / fm}'
done
