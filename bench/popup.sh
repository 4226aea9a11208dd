#!/usr/bin/env bash
# Time from starting a program to its popup menu being mapped on the X server, and the
# program's peak memory; medians of repeated runs on a private Xvfb. Programs, run in turn
# (the order rotates from run to run):
#   without   `tarnello Werkzeuge` with no resident instance: the program loads its Qt part
#   with      the same with a resident instance running: the client hands the request over
#             and the instance maps the menu
#   floor     a bare Qt menu (bench/menu_floor.cpp)
#   rofi      `rofi -dmenu`, fed the same entries on stdin
# for lists of 20 and 1000 entries, each once plain and once with QT_QPA_PLATFORMTHEME=gtk3.
# Each setting and list gets an instance of its own, started in the setting's environment
# before its runs (the first timed run waits until its socket is there) and stopped after.
# A time ends when the first override-redirect window larger than a pixel is mapped
# (bench/popup_latency); the program is then sent SIGTERM, which for "with" is the client:
# the instance closes that menu. Peak memory is the started process's own (wait4), so for
# "with" the client's; the instance's VmRSS and VmHWM are read after each block of runs.
#   bench/popup.sh [runs]   (builds tarnello, popup_latency and menu_floor in $BUILD_DIR,
#                            default build/, a Release build)
# RESULTS_DIR=<dir> keeps the raw lines ("<us> <peak KiB>" per run) there.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build}
runs=${1:-20}
# shellcheck source=scripts/deps.sh
source "$root/scripts/deps.sh"
install_missing "${BENCH_PACKAGES[@]}"
cmake --build "$build" --target tarnello popup_latency menu_floor >/dev/null
if [ ! -e "$build/libtarnello-qt.so" ]; then
    echo "no $build/libtarnello-qt.so: this build has no resident instance" >&2
    exit 1
fi

# A run that a resident instance served costs the client no Qt: a few MiB against 25+ for
# any run that loaded Qt. A run on the wrong side of this line was not what it claims.
served_kib=10240

work=$(mktemp -d)
instance=
cleanup() {
    [ -z "$instance" ] || kill "$instance" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
xvfb=
trap cleanup EXIT
# shellcheck source=bench/xvfb.sh
source "$root/bench/xvfb.sh"
unset WAYLAND_DISPLAY QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE
# The instance's socket lives under XDG_RUNTIME_DIR; runs "without" get a runtime directory
# of their own, so they find no instance at all rather than one that turns them away.
sockets=$XDG_RUNTIME_DIR/tarnello
no_instance=$work/runtime-without
mkdir -p "$no_instance" && chmod 700 "$no_instance"

# The client and the instance share one directory per list: the instance serves only
# clients started from its own path.
for n in 20 1000; do
    dir=$work/$n
    mkdir -p "$dir"
    cp "$build/tarnello" "$build/libtarnello-qt.so" "$dir/"
    ln -s tarnello "$dir/tarnello-resident"
    {
        printf '[Werkzeuge]\r\n'
        for i in $(seq "$n"); do printf 'Programm %d=""/usr/bin/true" %d"\r\n' "$i" "$i"; done
    } >"$dir/Executables.ini"
    seq "$n" | sed 's/^/Programm /' >"$dir/entries"
done

# One timed run of a program: appends "<us> <peak KiB>" to $work/<program>, and what the
# program says on stderr to $work/<program>.log.
timed() {
    local program=$1 n=$2
    local cmd=("$work/$n/tarnello" Werkzeuge) runtime=$XDG_RUNTIME_DIR
    case $program in
        without) runtime=$no_instance ;;
        floor) cmd=("$build/bench/menu_floor" "$n") ;;
        rofi) cmd=("$(command -v rofi)" -dmenu) ;;
    esac
    local line
    if ! line=$(XDG_RUNTIME_DIR=$runtime timeout 30 "$build/bench/popup_latency" "${cmd[@]}" \
        <"$work/$n/entries" 2>>"$work/$program.log"); then
        echo "$program ($n entries, $setting): no menu was mapped" >&2
        tail -n 20 "$work/$program.log" >&2
        exit 1
    fi
    echo "$line" >>"$work/$program"
    local kib=${line#* }
    if [ "$program" = with ] && [ "$kib" -gt "$served_kib" ]; then
        echo "with ($n entries, $setting): the client peaked at $kib KiB: it ran Qt itself" \
            "instead of handing over to the instance" >&2
        exit 1
    fi
    if [ "$program" = without ] && [ "$kib" -le "$served_kib" ]; then
        echo "without ($n entries, $setting): $kib KiB, yet no instance runs" >&2
        exit 1
    fi
}

start_instance() {
    local n=$1
    rm -f "$sockets"/resident-*
    "$work/$n/tarnello-resident" >"$work/instance.log" 2>&1 </dev/null &
    instance=$!
    for _ in $(seq 200); do
        compgen -G "$sockets/resident-*" >/dev/null && return 0
        kill -0 "$instance" 2>/dev/null || break
        sleep 0.05
    done
    echo "the resident instance did not start listening:" >&2
    cat "$work/instance.log" >&2
    exit 1
}

stop_instance() {
    kill "$instance"
    wait "$instance" || true
    instance=
    if compgen -G "$sockets/resident-*" >/dev/null; then
        echo "note: the stopped instance left its socket behind" >&2
    fi
}

# The theme is checked where it is loaded: in the instance's mappings, and in what Qt's
# plugin loader says for the programs started through popup_latency (their warm-up run).
check_theme() {
    local what=$1 log=$2
    local loaded=no
    # A mapping ends with the file's path; the plugin loader names every plugin it looks at,
    # but says "loaded library" only of the ones it loads.
    grep -qE 'libqgtk3\.so("? loaded library|$)' "$log" && loaded=yes
    if { [ "$setting" = gtk3 ] && [ $loaded = no ]; } || { [ "$setting" = plain ] && [ $loaded = yes ]; }; then
        echo "$what ($setting): the gtk3 platform theme loaded: $loaded" >&2
        exit 1
    fi
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
ms() { cut -d' ' -f1 "$work/$1" | median | awk '{printf "%.2f", $1/1000}'; }
max_ms() { cut -d' ' -f1 "$work/$1" | sort -n | tail -n1 | awk '{printf "%.2f", $1/1000}'; }
# The median of the ratios of one run's two times: runs next to each other share the
# machine's moment, so this moves less than the ratio of the medians on a busy machine.
paired() { paste -d' ' "$work/$1" "$work/$2" | awk '{print $1 / $3}' | median; }
mib() { cut -d' ' -f2 "$work/$1" | median | awk '{printf "%.1f", $1/1024}'; }
status_mib() { awk -v k="$1:" '$1 == k {printf "%.1f", $2/1024}' "/proc/$instance/status"; }

programs=(without with floor rofi)
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-8s %-8s %-14s %10s %10s %10s\n' setting entries program 'ms to menu' 'max ms' 'peak MiB'
echo "(ratio rows: of the medians, then the median of each run's own ratio)"
for setting in plain gtk3; do
    if [ $setting = gtk3 ]; then export QT_QPA_PLATFORMTHEME=gtk3; else unset QT_QPA_PLATFORMTHEME; fi
    # The first GTK client on an X server probes GLX (50 MiB of GL libraries, ~100 ms) and
    # leaves the answer on the root window (GDK_VISUALS) for all later ones; on a desktop that
    # happened long ago. One uncounted run does it here, before any instance starts.
    : >"$work/floor" && timed floor 20
    echo "first run on this server, floor, 20 entries: $(ms floor) ms, $(mib floor) MiB"
    for n in 20 1000; do
        start_instance "$n"
        check_theme instance "/proc/$instance/maps"
        # Warm-up: one uncounted run each, and the plugin check for the Qt programs.
        for program in "${programs[@]}"; do
            : >"$work/$program.log"
            QT_DEBUG_PLUGINS=1 timed "$program" "$n"
        done
        check_theme without "$work/without.log"
        check_theme floor "$work/floor.log"
        for program in "${programs[@]}"; do : >"$work/$program"; done
        for run in $(seq "$runs"); do
            for i in "${!programs[@]}"; do
                timed "${programs[(i + run) % ${#programs[@]}]}" "$n"
            done
        done
        rss=$(status_mib VmRSS) hwm=$(status_mib VmHWM)
        stop_instance
        for program in "${programs[@]}"; do
            printf '%-8s %-8s %-14s %10s %10s %10s\n' "$setting" "$n" "$program" \
                "$(ms "$program")" "$(max_ms "$program")" "$(mib "$program")"
            [ -z "${RESULTS_DIR:-}" ] || { mkdir -p "$RESULTS_DIR" &&
                cp "$work/$program" "$RESULTS_DIR/$setting-$n-$program"; }
        done
        awk -v s=$setting -v n="$n" -v w="$(ms with)" -v r="$(ms rofi)" -v pw="$(paired with rofi)" \
            -v o="$(ms without)" -v f="$(ms floor)" -v po="$(paired without floor)" 'BEGIN {
                row = "%-8s %-8s %-14s %10.3f %10.3f   (target <= %s)\n"
                printf row, s, n, "with/rofi", w / r, pw, "0.5"
                printf row, s, n, "without/floor", o / f, po, "1.05" }'
        printf '%-8s %-8s %-14s %10s MiB VmRSS, %s MiB VmHWM\n' $setting "$n" instance "$rss" "$hwm"
    done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
