#!/usr/bin/env bash
# Time from starting `tarnello Werkzeuge` to the first frame of its menu as the desktop shows
# it, on headless sway, GNOME Shell and KWin (the tests' desktops, tests/wayland), with the
# pointer still since before every start, for Qt on its wayland platform, asked for xcb, and
# (on sway) on xcb where it cannot speak Wayland; without a resident instance, with one, and
# beside a trivial Qt window's first frame (bench/window_floor.cpp) on the same desktop. Lists
# of 20 and 1000 entries; rounds in an order that rotates from round to round; medians.
# GNOME's programs load Qt's GTK platform theme, as a GNOME user's Qt does. Everything, the
# desktops included, runs as a user of the bench's own. Method and figures: bench/README.md.
#   bench/popup-desktops.sh [rounds] [desktops] [lists]
#   (defaults: 20 rounds, "sway gnome kwin", "20 1000"; builds what it needs in BUILD_DIR,
#   default build/)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build}
rounds=${1:-20}
desktops=${2:-sway gnome kwin}
lists=${3:-20 1000}
source "$root/scripts/deps.sh"
install_missing "${WAYLAND_TEST_PACKAGES[@]}" "${DESKTOP_TEST_PACKAGES[@]}" qt6-wayland \
    qt6-gtk-platformtheme
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target tarnello tarnello_qt desktop_latency window_floor >/dev/null

# The desktops refuse to run as root or are not meant to; the programs run as the desktop's
# user, as on a desktop.
user=$(id -un)
run_as=()
if [ "$(id -u)" -eq 0 ]; then
    user=tarnello-bench
    id "$user" >/dev/null 2>&1 ||
        useradd --system --user-group --no-create-home --shell /usr/sbin/nologin "$user"
    run_as=(runuser -u "$user" --)
fi
work=$(mktemp -d)
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/home" "$work/results"
cp "$build/bench/desktop_latency" "$build/bench/window_floor" "$work/bin/"
list_dirs=()
for n in $lists; do
    mkdir -p "$work/$n"
    cp "$build/tarnello" "$build/libtarnello-qt.so" "$work/$n/"
    ln -s tarnello "$work/$n/tarnello-resident"
    {
        printf '[Werkzeuge]\r\n'
        for i in $(seq "$n"); do printf 'Programm %d=""/usr/bin/true" %d"\r\n' "$i" "$i"; done
    } >"$work/$n/Executables.ini"
    list_dirs+=("$work/$n")
done
chown -R "$user:" "$work"

raw=$work/results/runs
: >"$raw"
for desktop in $desktops; do
    theme=-
    [ "$desktop" = gnome ] && theme=gtk3
    echo "$desktop: load average before $(cut -d' ' -f1-3 /proc/loadavg)" >&2
    # desktop_latency stops its desktop itself, also on SIGTERM.
    "${run_as[@]}" env -i PATH=/usr/bin:/bin HOME="$work/home" \
        "$work/bin/desktop_latency" "$desktop" "$rounds" "$work/bin/window_floor" "$theme" \
        "${list_dirs[@]}" | sed "s/^/$desktop /" >>"$raw"
    echo "$desktop: load average after $(cut -d' ' -f1-3 /proc/loadavg)" >&2
done
[ -z "${KEEP_RUNS:-}" ] || cp "$raw" "$KEEP_RUNS"

# One row per desktop, list, platform and program; the ratio rows give the ratio of the
# medians and of the means. A desktop shows a window only with one of its frames, so a few
# milliseconds decide whether a run ends on one frame or the next; the mean tells how often
# a program makes the earlier one.
awk '
function median(list, n,    sorted, i, j, t) {
    for (i = 1; i <= n; i++) sorted[i] = list[i]
    for (i = 2; i <= n; i++)
        for (j = i; j > 1 && sorted[j - 1] > sorted[j]; j--) {
            t = sorted[j]; sorted[j] = sorted[j - 1]; sorted[j - 1] = t
        }
    return n % 2 ? sorted[(n + 1) / 2] : (sorted[n / 2] + sorted[n / 2 + 1]) / 2
}
{
    key = $1 " " $2 " " $3
    if (!(key in seenKey)) { seenKey[key] = 1; keys[++nkeys] = key }
    row = key " " $4
    n = ++count[row]
    if ($8 == 1) { ms[row, ++seen[row]] = $5 } else { missed[row]++ }
    mib[row, n] = $6 / 1024; shot[row, n] = $7
}
END {
    printf "%-6s %-8s %-8s %-8s %9s %9s %9s %9s %9s %7s\n", "desktop", "entries", "platform",
        "program", "ms", "mean ms", "max ms", "peak MiB", "shot ms", "missed"
    split("without with floor", programs, " ")
    for (k = 1; k <= nkeys; k++) {
        delete m; delete mean
        for (p = 1; p <= 3; p++) {
            row = keys[k] " " programs[p]
            n = count[row]
            if (!n) continue
            delete list; max = 0; sum = 0
            for (i = 1; i <= seen[row]; i++) {
                list[i] = ms[row, i]; sum += ms[row, i]; if (ms[row, i] > max) max = ms[row, i]
            }
            m[p] = seen[row] ? median(list, seen[row]) : -1
            mean[p] = seen[row] ? sum / seen[row] : -1
            delete list; for (i = 1; i <= n; i++) list[i] = mib[row, i]; peak = median(list, n)
            delete list; for (i = 1; i <= n; i++) list[i] = shot[row, i]; sh = median(list, n)
            split(keys[k], parts, " ")
            printf "%-6s %-8s %-8s %-8s %9.1f %9.1f %9.1f %9.1f %9.1f %7d\n", parts[1], parts[2],
                parts[3], programs[p], m[p], mean[p], max, peak, sh, missed[row]
        }
        if (m[3] > 0 && mean[1] > 0)
            printf "%-6s %-8s %-8s %-8s %9.3f %9.3f   (ratio of medians, ratio of means)\n",
                parts[1], parts[2], parts[3], "without/floor", m[1] / m[3], mean[1] / mean[3]
    }
}' "$raw"
