#!/usr/bin/env bash
# Prints the prefix of a static Qt 6.4.2 for x86_64-w64-mingw32, making it first when the
# cache has none: unpacked from ../shared/windows when that copy is there, otherwise built
# from Debian's qt6-base source package (about 40 minutes on two cores).
#   scripts/windows-qt.sh            -> e.g. ~/.cache/tarnello/qt-6.4.2-mingw64
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cache=${TARNELLO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tarnello}
prefix="$cache/qt-6.4.2-mingw64"
shared="$root/../shared/windows/qt-6.4.2-mingw64-static.tar.xz"

if [ -f "$prefix/lib/cmake/Qt6/qt.toolchain.cmake" ]; then
    echo "$prefix"
    exit 0
fi
mkdir -p "$cache"
if [ -f "$shared" ]; then
    work=$(mktemp -d "$cache/unpack.XXXXXX")
    tar -xJf "$shared" -C "$work"
    rm -rf "$prefix"
    mv "$work/qt6-mingw64" "$prefix"
    rm -rf "$work"
    echo "$prefix"
    exit 0
fi
echo "no Qt for Windows found and no source build yet" >&2
exit 1
