#!/usr/bin/env bash
# The Windows program under Wine: time from starting `tarnello.exe Werkzeuge` to its popup
# menu being mapped, beside the native floor (bench/native_menu_floor_win.cpp, a plain Win32
# program showing a popup menu of as many entries at the pointer with TrackPopupMenu) and the
# Linux build's `tarnello Werkzeuge`, all on one private Xvfb, for lists of 20 and 1000
# entries; and the same `tarnello.exe Werkzeuge` while a resident instance runs ("with"), in a
# second prefix with a server of its own, so that the runs without it find no pipe at all.
# The instance is started as from the Startup folder (the Windows tests' shortcut_start.exe)
# and its pipe waited for (pipe_probe.exe) before the rounds; a "with" run that the instance
# did not serve stops the script. Each round runs every program once, in an order that rotates from round to round;
# medians. Then the start of the .exe taken apart into phases (bench/start_phases_win.cpp),
# medians of its own runs. A figure for orientation: Wine is not Windows, and its own process
# start is in every figure.
#   bench/popup-wine.sh [runs] [phase runs]
# Needs a Release build in $BUILD_DIR (default build/) for popup_latency and the Linux program,
# and scripts/build-windows.sh's build in $WINDOWS_BUILD_DIR (default build-win/), tests
# included: shortcut_start.exe, pipe_probe.exe and desktop_keeper.exe are taken from its
# tests/wine/recorder/.
# RESULTS_DIR=<dir> keeps the raw lines there. NO_BUILD=1 uses both builds as they are.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build}
windows_build=${WINDOWS_BUILD_DIR:-$root/build-win}
runs=${1:-15}
phase_runs=${2:-9}
helpers=$windows_build/tests/wine/recorder
if [ -z "${NO_BUILD:-}" ]; then
    cmake --build "$build" --target tarnello popup_latency >/dev/null
    cmake --build "$windows_build" --target tarnello native_menu_floor start_phases \
        shortcut_start pipe_probe desktop_keeper >/dev/null
fi

work=$(mktemp -d)
export WINEPREFIX="$work/wine" WINEDEBUG=-all
# The instance's prefix: its pipe is seen only by programs of its own server.
resident_prefix=$work/wine-resident
xvfb=
cleanup() {
    wineserver -k 2>/dev/null || true
    WINEPREFIX=$resident_prefix wineserver -k 2>/dev/null || true
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=bench/xvfb.sh
source "$root/bench/xvfb.sh"
unset WAYLAND_DISPLAY QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE
# A running server, as on a desktop where Windows programs have run before, and a desktop
# that stays up, as the shell's on Windows: Wine closes it a second after the last program on
# it ends, and the next program then starts it again (and, started just then, may hang).
for prefix in "$WINEPREFIX" "$resident_prefix"; do
    mkdir -p "$prefix" && WINEPREFIX=$prefix wineserver -p
    WINEPREFIX=$prefix wineboot -i >/dev/null 2>&1
    WINEPREFIX=$prefix wine "$helpers/desktop_keeper.exe" >/dev/null 2>&1 &
done
wine=$(command -v wine)

for n in 20 1000; do
    dir=$work/$n
    mkdir -p "$dir"
    cp "$build/tarnello" "$build/libtarnello-qt.so" "$windows_build/tarnello.exe" \
        "$windows_build/bench/native_menu_floor.exe" "$windows_build/bench/start_phases.exe" \
        "$helpers/shortcut_start.exe" "$helpers/pipe_probe.exe" "$dir/"
    {
        printf '[Werkzeuge]\r\n'
        for i in $(seq "$n"); do printf 'Programm %d=""C:\\windows\\system32\\cmd.exe" /c %d"\r\n' "$i" "$i"; done
    } >"$dir/Executables.ini"
done

# After a "with" run: the menu must have been the instance's (Wine marks each window with its
# process's pid; popup_latency reads it before it ends the client), or the client showed its
# own. The instance then closes the menu of its ended client by itself; one left open would
# turn the next client away.
menus_of_instance() {
    local window
    for window in $(xdotool search --onlyvisible --pid "$instance" 2>/dev/null || true); do
        xwininfo -id "$window" 2>/dev/null | awk '/Width:/ && $2 > 1 {print}'
    done | wc -l
}
served() {
    if ! grep -qx "owner $instance" "$work/owner"; then
        echo "with ($1 entries): the instance showed no menu; the client fell back to its own" >&2
        exit 1
    fi
    for _ in $(seq 100); do [ "$(menus_of_instance)" -eq 0 ] && return; sleep 0.1; done
    echo "with ($1 entries): the instance kept the ended client's menu open" >&2
    exit 1
}

# One timed run: appends "<us> <peak KiB>" to $work/<program>.<n>.
timed() {
    local program=$1 n=$2 prefix=$WINEPREFIX cmd line
    case $program in
        linux) cmd=("$work/$n/tarnello" Werkzeuge) ;;
        exe) cmd=("$wine" "$work/$n/tarnello.exe" Werkzeuge) ;;
        floor) cmd=("$wine" "$work/$n/native_menu_floor.exe" "$n") ;;
        with) cmd=("$wine" "$work/$n/tarnello.exe" Werkzeuge) prefix=$resident_prefix ;;
    esac
    if ! line=$(WINEPREFIX=$prefix POPUP_LATENCY_OWNER=1 timeout 60 \
        "$build/bench/popup_latency" "${cmd[@]}" 2>"$work/owner"); then
        echo "$program ($n entries): no menu was mapped" >&2
        tail -n 20 "$work/owner" >&2
        exit 1
    fi
    [ "$program" != with ] || served "$n"
    echo "$line" >>"$work/$program.$n"
}

# The instance of list <n>, as the shell starts the shortcut in the Startup folder at logon;
# its Unix pid is in $instance once its pipe answers.
instance=
start_instance() {
    local n=$1 exe
    exe=$(WINEPREFIX=$resident_prefix winepath -w "$work/$n/tarnello.exe")
    WINEPREFIX=$resident_prefix "$wine" "$work/$n/shortcut_start.exe" "$exe" >/dev/null 2>&1 || {
        echo "shortcut_start.exe could not start the instance" >&2
        exit 1
    }
    for _ in $(seq 300); do
        instance=$(instance_pid "$n")
        if [ -n "$instance" ] && WINEPREFIX=$resident_prefix timeout 30 "$wine" \
            "$work/$n/pipe_probe.exe" security >/dev/null 2>&1; then
            return
        fi
        sleep 0.3
    done
    echo "the resident instance ($n entries) never listened" >&2
    exit 1
}
# The instance is the list's tarnello.exe started without arguments: its clients have one.
# Wine shows a Windows process's command line with the Windows path.
instance_pid() {
    local pid exe
    exe=$(WINEPREFIX=$resident_prefix winepath -w "$work/$1/tarnello.exe")
    for pid in $(pgrep -f -- "tarnello.exe" || true); do
        tr '\0' '\n' <"/proc/$pid/cmdline" 2>/dev/null | grep -qxF -- "$exe" || continue
        tr '\0' ' ' <"/proc/$pid/cmdline" | grep -q Werkzeuge || { echo "$pid" && return; }
    done
    true
}
stop_instance() {
    kill "$instance" 2>/dev/null || true
    for _ in $(seq 100); do kill -0 "$instance" 2>/dev/null || break; sleep 0.1; done
    instance=
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
ms() { cut -d' ' -f1 "$work/$1" | median | awk '{printf "%.1f", $1/1000}'; }
max_ms() { cut -d' ' -f1 "$work/$1" | sort -n | tail -n1 | awk '{printf "%.1f", $1/1000}'; }
# The median of each round's own ratio moves less on a busy machine than the ratio of medians.
paired() { paste -d' ' "$work/$1" "$work/$2" | awk '{print $1 / $3}' | median; }

programs=(exe floor linux with)
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
# The first start in a prefix also sets up fonts and the registry: one uncounted run each
# ("with" gets its own once its instance runs).
for n in 20 1000; do for program in exe floor linux; do timed "$program" "$n"; done; done
printf '%-8s %-14s %10s %10s\n' entries program 'ms to menu' 'max ms'
echo "(ratio rows: of the medians, then the median of each round's own ratio)"
for n in 20 1000; do
    start_instance "$n"
    timed with "$n"
    for program in "${programs[@]}"; do : >"$work/$program.$n"; done
    for run in $(seq "$runs"); do
        for i in "${!programs[@]}"; do timed "${programs[(i + run) % ${#programs[@]}]}" "$n"; done
    done
    stop_instance
    for program in "${programs[@]}"; do
        printf '%-8s %-14s %10s %10s\n' "$n" "$program" "$(ms "$program.$n")" "$(max_ms "$program.$n")"
        [ -z "${RESULTS_DIR:-}" ] || { mkdir -p "$RESULTS_DIR" && cp "$work/$program.$n" "$RESULTS_DIR/"; }
    done
    awk -v n="$n" -v e="$(ms "exe.$n")" -v f="$(ms "floor.$n")" -v p="$(paired "exe.$n" "floor.$n")" \
        'BEGIN { printf "%-8s %-14s %10.2f %10.2f   (target <= 3)\n", n, "exe/floor", e / f, p }'
    awk -v n="$n" -v e="$(ms "with.$n")" -v f="$(ms "floor.$n")" -v p="$(paired "with.$n" "floor.$n")" \
        'BEGIN { printf "%-8s %-14s %10.2f %10.2f   (target <= 1.2)\n", n, "with/floor", e / f, p }'
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

# The phases: each run's marks as milliseconds after the start; the median of each mark, and
# of each phase's own length.
echo
echo "start of tarnello.exe by phase (start_phases.exe, $phase_runs runs; ms, medians)"
labels=(
    "static:process start (Wine's included)"
    "main:static initialisation"
    "handover:looking for a resident instance (none runs)"
    "qapplication:QApplication (platform plugin included)"
    "fonts:fonts (database, application and menu font)"
    "style:style"
    "menu-show:ProgramMain until the menu shows"
    "map:menu shown until mapped"
)
for n in 20 1000; do
    for run in $(seq "$phase_runs"); do
        : >"$work/marks"
        line=$(START_PHASES_LOG="$work/marks" POPUP_LATENCY_EPOCH=1 timeout 60 \
            "$build/bench/popup_latency" "$wine" "$work/$n/start_phases.exe" Werkzeuge 2>"$work/start")
        start=$(awk '$1 == "start" {print $2}' "$work/start")
        { cat "$work/marks"; echo "map $((start + ${line%% *}))"; } |
            awk -v s="$start" -v r="$run" '{printf "%s %d %.3f\n", $1, r, ($2 - s) / 1000}' >>"$work/phases.$n"
    done
    printf '%-8s %-52s %10s %10s\n' entries phase 'ends at' 'lasts'
    previous=
    for entry in "${labels[@]}"; do
        mark=${entry%%:*}
        at=$(awk -v m="$mark" '$1 == m {print $3}' "$work/phases.$n" | median)
        if [ -n "$previous" ]; then
            lasts=$(join <(awk -v m="$previous" '$1 == m {print $2, $3}' "$work/phases.$n" | sort) \
                <(awk -v m="$mark" '$1 == m {print $2, $3}' "$work/phases.$n" | sort) |
                awk '{print $3 - $2}' | median)
        else
            lasts=$at
        fi
        printf '%-8s %-52s %10.1f %10.1f\n' "$n" "${entry#*:}" "$at" "$lasts"
        previous=$mark
    done
    [ -z "${RESULTS_DIR:-}" ] || cp "$work/phases.$n" "$RESULTS_DIR/"
done
printf 'tarnello.exe: %s bytes\n' "$(stat -c %s "$windows_build/tarnello.exe")"
