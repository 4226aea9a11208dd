#!/usr/bin/env bash
# How long `tarnello <parameter>` takes to decide that it must show the menu itself, for
# each way the resident instance can be unavailable. The Qt library is taken away from the
# copy under test once the instance has loaded it, so the client ends (exit 127) exactly
# where it would load Qt; the time of `/bin/true` started the same way is the floor.
#   bench/fallback.sh [runs]   (after a Release build in build/)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build}
runs=${1:-20}
cmake --build "$build" --target tarnello >/dev/null

work=$(mktemp -d)
instance=
trap 'kill -CONT $instance 2>/dev/null; kill $instance $xvfb 2>/dev/null; rm -rf "$work"' EXIT
source "$root/bench/xvfb.sh"

cd "$work"
cp "$build/tarnello" "$build/libtarnello-qt.so" .
ln -s tarnello tarnello-resident
printf '[Werkzeuge]\r\nA=/usr/bin/true\r\n' >Executables.ini

start_instance() {
    ./tarnello-resident &
    instance=$!
    for _ in $(seq 100); do
        [ -n "$(ls "$XDG_RUNTIME_DIR/tarnello" 2>/dev/null)" ] && break
        sleep 0.1
    done
    sleep 0.5
}

# Median and maximum in ms of `$@` started $runs times.
measure() {
    local label=$1
    shift
    for _ in $(seq "$runs"); do
        local begin end
        begin=$(date +%s%N)
        "$@" >/dev/null 2>&1 || true
        end=$(date +%s%N)
        echo $(((end - begin) / 1000))
    done | sort -n | awk -v label="$label" '{a[NR] = $1}
        END {printf "%-24s %8.1f %8.1f\n", label, a[int((NR + 1) / 2)] / 1000, a[NR] / 1000}'
}

printf '%-24s %8s %8s\n' case 'median' 'max ms'
start_instance
mv libtarnello-qt.so libtarnello-qt.so.away
measure "floor (/bin/true)" /bin/true
# A client whose menu the instance shows keeps it busy.
./tarnello Werkzeuge &
busy=$!
sleep 1
measure "instance busy" ./tarnello Werkzeuge
kill "$busy"
wait "$busy" 2>/dev/null || true
kill -STOP "$instance"
measure "instance stopped" ./tarnello Werkzeuge
kill -CONT "$instance"
sleep 0.3
kill -KILL "$instance"
wait "$instance" 2>/dev/null || true
measure "instance killed" ./tarnello Werkzeuge
DISPLAY="$DISPLAY.0" measure "other DISPLAY" ./tarnello Werkzeuge
rm -f "$XDG_RUNTIME_DIR"/tarnello/*
measure "no instance" ./tarnello Werkzeuge
