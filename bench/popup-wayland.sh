#!/usr/bin/env bash
# Time from starting `tarnello Werkzeuge` to its popup menu, and the peak memory of such a
# run, on a Wayland desktop (headless sway) beside plain X11 (Xvfb), for a 20-entry and a
# 1000-entry list; medians of interleaved runs. Rows:
#   x11      the plain X11 path (no WAYLAND_DISPLAY), on Xvfb, as bench/popup.sh measures it
#   x11      the same path on sway's XWayland, measured the same way (the menu is mapped)
#   x11      the same path on sway's XWayland, measured by screenshots (the menu is seen)
#   wayland  the covers over the screen, Qt on its wayland platform, by screenshots
#   xwayland the covers over the screen, Qt on xcb through XWayland, by screenshots
# "map" times end when the X server maps the menu (bench/popup_latency; the program is then
# killed). "grim" times end at the start of the first screenshot of a region inside the menu
# that is not the background (bench/wayland_latency; the program is then closed with Esc):
# they include the compositor's frame and are exact only to one screenshot, whose median
# duration is the last column. On sway the programs run as the compositor's user, on Xvfb as
# root, as in bench/popup.sh.
#   bench/popup-wayland.sh [runs]   (after a Release build in build/)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build}
runs=${1:-15}
source "$root/scripts/deps.sh"
install_missing sway xwayland qt6-wayland grim wtype libwayland-dev xvfb
cmake --build "$build" --target tarnello popup_latency wayland_latency wayland_pointer >/dev/null

# sway does not run as root; this user is the bench's own, apart from the tests'.
user=tarnello-bench
id "$user" >/dev/null 2>&1 ||
    useradd --system --user-group --no-create-home --shell /usr/sbin/nologin "$user"

work=$(mktemp -d)
rundir=$(mktemp -d)
pids=()
cleanup() {
    # Every helper was started in a session of its own: its group goes with it.
    for pid in "${pids[@]}"; do kill -- "-$pid" 2>/dev/null || true; done
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
    for pid in "${pids[@]}" $xvfb; do wait "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do
        for _ in $(seq 50); do kill -0 -- "-$pid" 2>/dev/null || break; sleep 0.1; done
    done
    rm -rf "$work" "$rundir"
}
xvfb=
trap cleanup EXIT
source "$root/bench/xvfb.sh"
xdisplay=$DISPLAY
unset WAYLAND_DISPLAY

chown "$user:" "$rundir" && chmod 700 "$rundir"
cat >"$rundir/sway.cfg" <<EOF
output HEADLESS-1 resolution 1280x1024 bg #ff00ff solid_color
exec sh -c 'echo "\$DISPLAY" > $rundir/display'
EOF
chmod 644 "$rundir/sway.cfg"
setsid runuser -u "$user" -- env -i PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$rundir" \
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$rundir/sway.cfg" >"$work/sway.log" 2>&1 </dev/null &
pids+=($!)
socket=
for _ in $(seq 100); do
    socket=$(find "$rundir" -maxdepth 1 -type s -name 'wayland-[0-9]*' | head -n1)
    [ -n "$socket" ] && [ -s "$rundir/display" ] && break
    sleep 0.1
done
if [ -z "$socket" ] || [ ! -s "$rundir/display" ]; then
    echo "sway did not start:" >&2; cat "$work/sway.log" >&2; exit 1
fi
socket=$(basename "$socket")
wdisplay=$(cat "$rundir/display")

# Everything on sway runs as the compositor's user, as on a desktop: a root client of an X
# server of another user's cannot share memory with it and sends every frame down the socket.
# The tools and programs live where that user can read them.
mkdir -p "$rundir/bin" "$rundir/data" "$rundir/home"
cp "$build/bench/popup_latency" "$build/bench/wayland_latency" \
    "$build/tests/wayland/wayland_pointer" "$rundir/bin/"
for n in 20 1000; do
    mkdir -p "$rundir/$n"
    cp "$build/tarnello" "$build/libtarnello-qt.so" "$rundir/$n/"
    {
        printf '[Werkzeuge]\r\n'
        for i in $(seq "$n"); do printf 'Programm %d=""/usr/bin/true" %d"\r\n' "$i" "$i"; done
    } >"$rundir/$n/Executables.ini"
done
chown -R "$user:" "$rundir"
as_user() {
    runuser -u "$user" -- env -i PATH=/usr/bin:/bin HOME="$rundir/home" XDG_RUNTIME_DIR="$rundir" \
        XDG_DATA_HOME="$rundir/data" WAYLAND_DISPLAY="$socket" DISPLAY="$wdisplay" "$@"
}

# The compositor has neither pointer nor keyboard until clients give it them.
mkfifo "$work/pointer.in"
setsid runuser -u "$user" -- env -i XDG_RUNTIME_DIR="$rundir" WAYLAND_DISPLAY="$socket" \
    "$rundir/bin/wayland_pointer" 1280 1024 \
    <"$work/pointer.in" >"$work/pointer.out" 2>"$work/pointer.log" &
pids+=($!)
setsid sleep 1000000 >"$work/pointer.in" &
pids+=($!)
setsid runuser -u "$user" -- env -i XDG_RUNTIME_DIR="$rundir" WAYLAND_DISPLAY="$socket" \
    /usr/bin/wtype -s 3600000 >/dev/null 2>&1 &
pids+=($!)
echo "move 300 200" >"$work/pointer.in"
for _ in $(seq 100); do grep -q ok "$work/pointer.out" && break; sleep 0.1; done
if ! grep -q ok "$work/pointer.out"; then
    echo "no pointer on sway:" >&2; cat "$work/pointer.log" >&2; exit 1
fi
# Inside the menu, right of the pointer and the cursor drawn there.
region="340,205 40x10"

# Each row's command, given the program; the three X11 rows leave WAYLAND_DISPLAY out of the
# program's environment, so that it takes the plain X11 path. popup_latency waits for ever
# for a menu that is not mapped as a window of its own.
row_names=(x11 x11 x11 wayland xwayland)
row_servers=(Xvfb XWayland XWayland sway XWayland)
row_methods=(map map grim grim grim)
measure() {
    local row=$1 program=$2 bin=$rundir/bin
    case $row in
    0) env -u WAYLAND_DISPLAY DISPLAY="$xdisplay" QT_QPA_PLATFORM=xcb \
        timeout 30 "$bin/popup_latency" "$program" Werkzeuge ;;
    1) as_user env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb \
        timeout 30 "$bin/popup_latency" "$program" Werkzeuge ;;
    2) as_user QT_QPA_PLATFORM=xcb \
        "$bin/wayland_latency" -u WAYLAND_DISPLAY "$region" "$program" Werkzeuge ;;
    3) as_user QT_QPA_PLATFORM=wayland "$bin/wayland_latency" "$region" "$program" Werkzeuge ;;
    4) as_user QT_QPA_PLATFORM=xcb "$bin/wayland_latency" "$region" "$program" Werkzeuge ;;
    esac
}

# A first run of each kind loads the libraries into the page cache; the covers' run through
# XWayland also shows XWayland where the pointer is, which the plain X11 path there asks for.
for n in 20 1000; do
    for row in 4 0 1 2 3; do measure "$row" "$rundir/$n/tarnello" >/dev/null; done
done

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-8s %-9s %-9s %-7s %12s %12s %12s\n' \
    entries path server method 'ms to menu' 'peak MiB' 'grim ms'
for n in 20 1000; do
    for row in "${!row_names[@]}"; do : >"$work/r$row.$n"; done
    for _ in $(seq "$runs"); do
        for row in "${!row_names[@]}"; do
            measure "$row" "$rundir/$n/tarnello" >>"$work/r$row.$n"
        done
    done
    for row in "${!row_names[@]}"; do
        file="$work/r$row.$n"
        ms=$(cut -d' ' -f1 "$file" | median | awk '{printf "%.1f", $1/1000}')
        mib=$(cut -d' ' -f2 "$file" | median | awk '{printf "%.1f", $1/1024}')
        grim=-
        [ "${row_methods[$row]}" = grim ] &&
            grim=$(cut -d' ' -f3 "$file" | median | awk '{printf "%.1f", $1/1000}')
        printf '%-8s %-9s %-9s %-7s %12s %12s %12s\n' "$n" "${row_names[$row]}" \
            "${row_servers[$row]}" "${row_methods[$row]}" "$ms" "$mib" "$grim"
    done
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
