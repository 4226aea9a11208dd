#!/usr/bin/env bash
# Runs a command inside a whole Debian system of another release, made once from the package
# registry and kept in the cache, with a copy of this checkout's files at /work/tarnello (its
# build directories are kept from run to run) and ../shared, if there, at /work/shared:
#   scripts/in-debian.sh trixie bash scripts/test-linux.sh
# With --fresh first, the command runs in a throwaway copy of a bare system of the release
# instead (debian-<release>-minbase in the cache, made once and never changed), which is gone
# after the run; only the packages apt downloaded there are kept for the next such run:
#   scripts/in-debian.sh --fresh bookworm bash scripts/test-package-user.sh <tarnello.deb
# The command runs as root in /work/tarnello, in mount and process namespaces of its own:
# whatever it leaves running ends with it, and its mounts and /tmp go with it.
#   TARNELLO_CACHE    cache directory (default $XDG_CACHE_HOME/tarnello); the system is
#                     debian-<release> in it
# Until the system is complete the cache holds nothing of it, so a failed run leaves it as
# it was. The packages the command needs it installs itself (scripts/deps.sh).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/deps.sh"
fresh=false
if [ "${1:-}" = --fresh ]; then
    fresh=true
    shift
fi
release=${1:?which Debian release}
shift
[ $# -gt 0 ] || set -- bash
cache=${TARNELLO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tarnello}
system="$cache/debian-$release"
$fresh && system="$cache/debian-$release-minbase"

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

if [ ! -x "$system/usr/bin/apt-get" ]; then
    install_missing debootstrap
    as_root mkdir -p "$cache"
    # Two runs at once would both make the system; the second waits and finds it.
    exec 9<"$cache"
    flock 9
    if [ ! -x "$system/usr/bin/apt-get" ]; then
        mirror=$(apt_mirror)
        stage=$(as_root mktemp -d "$cache/.debian-$release.XXXXXX")
        trap 'as_root rm -rf "$stage"' EXIT
        # The system's root, which mktemp made private: the tests' users must get in.
        as_root chmod 755 "$stage"
        echo "Making a Debian $release system in $system (once)" >&2
        as_root debootstrap --variant=minbase "$release" "$stage" "$mirror" >&2
        # A dated snapshot (unstable's, here) is older than apt normally accepts.
        echo 'Acquire::Check-Valid-Until "false";' | as_root tee "$stage/etc/apt/apt.conf.d/90snapshot" >/dev/null
        as_root mv "$stage" "$system"
        trap - EXIT
    fi
    exec 9<&-
fi

if $fresh; then
    pristine=$system
    system=$(as_root mktemp -d "$cache/.fresh-$release.XXXXXX")
    archives="$cache/apt-archives-$release"
    keep_downloads() {
        as_root mkdir -p "$archives"
        as_root find "$system/var/cache/apt/archives" -maxdepth 1 -name '*.deb' \
            -exec cp -n {} "$archives/" \; 2>/dev/null || true
        as_root rm -rf "$system"
    }
    trap keep_downloads EXIT
    as_root cp -a "$pristine/." "$system/"
    [ -d "$archives" ] && as_root find "$archives" -maxdepth 1 -name '*.deb' \
        -exec cp {} "$system/var/cache/apt/archives/" \;
fi

# The copy leaves the checkout's own build directories alone, which are another release's.
# The build directories inside are kept from run to run, perhaps of another checkout whose
# files are newer than this one's: every file comes in with the time of this copy, unless it
# is the same as the last run's, which keeps its time, so that the build sees what changed.
copy="$system/work/tarnello"
incoming="$system/work/.tarnello-incoming"
as_root rm -rf "$incoming"
as_root mkdir -p "$copy" "$incoming"
(cd "$root" && git ls-files -co --exclude-standard -z | grep -zv '^build' |
    tar --null -T - -cf -) | as_root tar -xmf - -C "$incoming"
as_root bash -c 'cd "$1" && find . -type f -print0 | while IFS= read -r -d "" file; do
        if cmp -s "$file" "$2/$file"; then touch -r "$2/$file" "$file"; fi
    done' bash "$incoming" "$copy"
as_root find "$copy" -mindepth 1 -maxdepth 1 ! -name 'build*' -exec rm -rf {} +
as_root find "$incoming" -mindepth 1 -maxdepth 1 -exec mv -t "$copy" {} +
as_root rmdir "$incoming"
shared=$(cd "$root/.." && pwd)/shared

# The tests start desktops as users of their own and talk to them through /tmp and
# /dev/shm; both are fresh for each run. resolv.conf lets apt reach the registry.
as_root unshare --mount --pid --fork --propagation private env -i \
    PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root TERM="${TERM:-dumb}" CI="${CI:-}" \
    bash -euo pipefail -c '
    system=$1 shared=$2
    shift 2
    mount --rbind /dev "$system/dev"
    mount -t tmpfs -o mode=1777 tmpfs "$system/dev/shm"
    mount -t proc proc "$system/proc"
    mount --rbind /sys "$system/sys"
    mount -t tmpfs -o mode=1777 tmpfs "$system/tmp"
    if [ -d "$shared" ]; then
        mkdir -p "$system/work/shared"
        mount --bind -o ro "$shared" "$system/work/shared"
    fi
    cp /etc/resolv.conf "$system/etc/resolv.conf"
    cd "$system" && exec chroot . bash -c "cd /work/tarnello && exec \"\$@\"" bash "$@"
' bash "$system" "$shared" "$@"
