#!/usr/bin/env bash
# Runs inside a fresh Debian system (scripts/in-debian.sh --fresh, as root): installs the
# package read from standard input as a user would, with apt, and uses it as two users on a
# private X server: the popup at the pointer and its accelerator, the editor's edits in the
# user's own file, an administrator's list beside the program read and taken over on the
# first edit, /uninstall of one user's data; then apt remove and purge, which must leave
# the users' lists alone. Exits non-zero at the first thing that is not as it should be.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/deps.sh"

fail() {
    echo "test-package-user: $*" >&2
    if [ -n "${DISPLAY:-}" ]; then
        echo "windows on the screen:" >&2
        xdotool search --onlyvisible --name . 2>/dev/null | while read -r window; do
            echo "  $window $(xdotool getwindowname "$window" 2>/dev/null)" >&2
        done
    fi
    exit 1
}
# Waits up to 20 s for the command to succeed.
wait_for() {
    local i
    for i in $(seq 200); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

# Window titles are German: the tools must read them as UTF-8, and so must the program.
export LC_ALL=C.UTF-8
deb=/tmp/tarnello.deb
cat >"$deb"
chmod 644 "$deb"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "$deb" >/dev/null
install_missing "${PACKAGE_TEST_PACKAGES[@]}" >/dev/null
[ -x /usr/bin/tarnello ] || fail "no /usr/bin/tarnello"
[ -f /usr/share/man/man1/tarnello.1.gz ] || fail "no man page"

# The X server lets every local client in: the users' programs and root's tools.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>/tmp/xvfb.display 2>/dev/null &
wait_for test -s /tmp/xvfb.display || fail "no X server"
export DISPLAY=":$(cat /tmp/xvfb.display)"
wait_for xdpyinfo || fail "no X server"
openbox >/dev/null 2>&1 &
has_window_manager() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q '0x'; }
wait_for has_window_manager || fail "no window manager"

useradd -m -s /bin/bash anna
useradd -m -s /bin/bash bert
home() { getent passwd "$1" | cut -d: -f6; }
own() { echo "$(home "$1")/.config/tarnello/Executables.ini"; }
for user in anna bert root; do
    install -d -o "$user" -m 700 "/tmp/run-$user"
    # An entry that records its arguments, where only its user may write.
    install -o "$user" -m 755 /dev/stdin "$(home "$user")/rec.sh" <<REC
#!/bin/sh
printf '[%s]' "\$@" > $(home "$user")/record.tmp && mv $(home "$user")/record.tmp $(home "$user")/record.txt
REC
done

# Runs the program as `user` in the background, with the environment of a desktop session;
# $! is the program's own process.
start_as() {
    local user=$1
    shift
    setpriv --reuid="$user" --regid="$user" --init-groups env -i HOME="$(home "$user")" \
        USER="$user" PATH=/usr/bin:/bin LANG=C.UTF-8 DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="/tmp/run-$user" \
        tarnello "$@" &
}
visible_window() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1; }
window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
has_visible_window() { [ -n "$(visible_window "$1")" ]; }
has_window_named() { [ -n "$(window_named "$1")" ]; }

# Pops the list up at a pointer placed at 300,200 and picks its entry by the accelerator;
# checks where the menu opened and what the entry got.
popup_starts() {
    local user=$1 list=$2 expected=$3 pid menu position
    local record
    record="$(home "$user")/record.txt"
    rm -f "$record"
    xdotool mousemove 300 200
    start_as "$user" "$list"
    pid=$!
    wait_for has_visible_window "$pid" || fail "$user: no menu for $list"
    menu=$(visible_window "$pid")
    position=$(xdotool getwindowgeometry "$menu" | sed -n 's/.*Position: \([0-9]*,[0-9]*\).*/\1/p')
    [ "$position" = 300,200 ] || fail "$user: the menu is at $position, not at the pointer (300,200)"
    xdotool key a
    wait "$pid" || fail "$user: the popup ended with $?"
    wait_for test -f "$record" || fail "$user: the entry did not start"
    [ "$(cat "$record")" = "$expected" ] || fail "$user: the entry got $(cat "$record"), not $expected"
}

# Opens the editor, picks the first list and its first entry and types at the end of the
# command line; the editor writes every keystroke at once, so the user's file must soon
# hold the line `expected`.
edit_first_entry() {
    local user=$1 text=$2 expected=$3 pid editor
    start_as "$user"
    pid=$!
    wait_for has_window_named '^Einträge hinzufügen$' || fail "$user: no editor"
    editor=$(window_named '^Einträge hinzufügen$')
    xdotool windowactivate --sync "$editor"
    xdotool mousemove --window "$editor" 60 46 click 1
    xdotool mousemove --window "$editor" 230 46 click 1
    xdotool mousemove --window "$editor" 470 50 click 1
    xdotool key End type --delay 10 "$text"
    wait_for grep -qF "$expected" "$(own "$user")" ||
        fail "$user: the edit is not in the user's file: $(cat "$(own "$user")" 2>&1)"
    # The window manager may take the key before the window has the keyboard.
    local i
    for i in $(seq 10); do
        xdotool windowactivate --sync "$editor" key --clearmodifiers alt+F4 2>/dev/null || true
        for _ in $(seq 30); do
            kill -0 "$pid" 2>/dev/null || break 2
            sleep 0.1
        done
    done
    wait "$pid" || fail "$user: the editor ended with $?"
}

# A user's own list in their config folder.
install -d -o anna "/home/anna/.config" "/home/anna/.config/tarnello"
printf '[Werkzeuge]\r\nAufnahme="/home/anna/rec.sh eins"\r\n' >"$(own anna)"
chown anna "$(own anna)"
popup_starts anna Werkzeuge "[eins]"
edit_first_entry anna " zwei" 'Aufnahme="/home/anna/rec.sh eins zwei"'
popup_starts anna werkzeuge "[eins][zwei]"

# The administrator's list beside the program, for a user without a list of their own.
admin=/usr/bin/Executables.ini
printf '; Für alle\r\n[Alle]\r\nAufruf="/home/bert/rec.sh alle"\r\n' >"$admin"
popup_starts bert Alle "[alle]"
[ ! -e "$(own bert)" ] || fail "reading made bert a file"
edit_first_entry bert " meins" 'Aufruf="/home/bert/rec.sh alle meins"'
grep -q '; Für alle' "$(own bert)" || fail "bert's file is no copy of the administrator's list"
grep -q 'Aufruf="/home/bert/rec.sh alle"' "$admin" || fail "the administrator's list changed"
popup_starts bert Alle "[alle][meins]"
[ "$(stat -c %U "$(own bert)")" = bert ] || fail "bert's file is not his"
# Root too keeps its lists in its own config folder, never in /usr/bin.
edit_first_entry root " root" 'Aufruf="/home/bert/rec.sh alle root"'
grep -q 'Aufruf="/home/bert/rec.sh alle"' "$admin" || fail "root's edit went into the administrator's list"

# /uninstall removes one user's data and nobody else's.
start_as anna /uninstall
pid=$!
for title in '^Warnung$' '^Deinstallation abgeschlossen$'; do
    wait_for has_window_named "$title" || fail "no window $title"
    for i in $(seq 10); do
        window=$(window_named "$title")
        [ -n "$window" ] || break
        xdotool windowactivate --sync "$window" key Return 2>/dev/null || true
        for _ in $(seq 30); do
            has_window_named "$title" || break 2
            sleep 0.1
        done
    done
done
wait "$pid" || fail "/uninstall ended with $?"
[ ! -e "/home/anna/.config/tarnello" ] || fail "anna's lists are still there"
grep -q 'Tarnel]' /home/anna/.local/share/tarnello/registry.reg && fail "anna's registration is still there"
[ -f "$(own bert)" ] && [ -f "$admin" ] || fail "/uninstall took others' lists"

# Neither removing nor purging the package touches what users and the administrator wrote.
for way in remove purge; do
    apt-get install -y -qq "$deb" >/dev/null
    apt-get "$way" -y -qq tarnello >/dev/null
    [ ! -e /usr/bin/tarnello ] || fail "apt $way left the program"
    dpkg -s tarnello 2>/dev/null | grep -q '^Status: install' && fail "apt $way left the package installed"
    grep -q 'meins' "$(own bert)" || fail "apt $way took bert's list"
    grep -q 'root' "$(own root)" || fail "apt $way took root's list"
    grep -q 'Aufruf=' "$admin" || fail "apt $way took the administrator's list"
done
echo "test-package-user: the package works for its users on $(. /etc/os-release && echo "$PRETTY_NAME")"
