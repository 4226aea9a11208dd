#!/usr/bin/env bash
# Prints the prefix of a static Qt 6.4.2 for x86_64-w64-mingw32, making it first when the
# cache has none: unpacked from ../shared/windows when that copy is there, otherwise built
# from Debian's qt6-base source package (about 40 minutes on two free cores, 100 on two busy
# ones).
#   scripts/windows-qt.sh            -> e.g. ~/.cache/tarnello/qt-6.4.2-mingw64
# Only the prefix goes to stdout; progress and tool output go to stderr. Until the new Qt is
# complete the cache holds nothing of it, so a failed run leaves the cache as it was.
#   TARNELLO_CACHE        cache directory (default $XDG_CACHE_HOME/tarnello)
#   TARNELLO_QT_TARBALL   prebuilt copy to unpack (default ../shared/windows/...tar.xz)
#   TARNELLO_QT_JOBS      parallel compile jobs of the source build (default: nproc)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cache=${TARNELLO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tarnello}
prefix="$cache/qt-6.4.2-mingw64"
tarball=${TARNELLO_QT_TARBALL:-$root/../shared/windows/qt-6.4.2-mingw64-static.tar.xz}

complete() { [ -f "$prefix/lib/cmake/Qt6/qt.toolchain.cmake" ]; }

if complete; then
    echo "$prefix"
    exit 0
fi
mkdir -p "$cache"
# Qt bakes its install prefix into a few files, so the source build wants an absolute one.
cache=$(cd "$cache" && pwd)
prefix="$cache/qt-6.4.2-mingw64"

# Two builds started at once (say, two build-windows.sh) would both spend 40 minutes; the
# second waits for the first and then finds its result.
# The lock is held on the cache directory itself, so it leaves no file behind.
exec 9<"$cache"
if ! flock -n 9; then
    echo "Waiting for another run that is making $prefix" >&2
    flock 9
fi
if complete; then
    echo "$prefix"
    exit 0
fi

# Everything is made below a staging directory in the cache (same file system, so the final
# step is one rename) and, for the source build, a scratch directory; both go on exit.
cleanup=()
trap 'rm -rf "${cleanup[@]}"' EXIT
stage=$(mktemp -d "$cache/.qt-6.4.2-mingw64.XXXXXX")
cleanup+=("$stage")

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Prints "URI<TAB>Signed-By" of the deb entries for bookworm, from either source format.
# The deb-src entry must name the same key as the deb entry for the same suite, or apt
# refuses both.
bookworm_deb_entry() {
    local sources=() lists=() file
    for file in /etc/apt/sources.list.d/*.sources; do [ -f "$file" ] && sources+=("$file"); done
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] && lists+=("$file")
    done
    {
        [ ${#sources[@]} -eq 0 ] || awk 'BEGIN { RS = "" }
            {
                n = split($0, line, "\n"); types = ""; suites = ""; uris = ""; key = ""
                for (i = 1; i <= n; i++) {
                    if (line[i] ~ /^Types:/) types = " " substr(line[i], 7) " "
                    else if (line[i] ~ /^Suites:/) suites = " " substr(line[i], 8) " "
                    else if (line[i] ~ /^URIs:/) uris = substr(line[i], 6)
                    else if (line[i] ~ /^Signed-By:/) key = substr(line[i], 11)
                }
                gsub(/[ \t]+/, " ", types); gsub(/[ \t]+/, " ", suites); gsub(/^[ \t]+|[ \t]+$/, "", key)
                if (types ~ / deb / && suites ~ / bookworm / && split(uris, uri, " ") > 0) {
                    print uri[1] "\t" key
                    exit
                }
            }' "${sources[@]}"
        [ ${#lists[@]} -eq 0 ] || awk '$1 == "deb" {
                options = ""; i = 2
                if ($2 ~ /^\[/) {
                    while (i < NF && $i !~ /\]$/) options = options " " $(i++)
                    options = options " " $(i++)
                }
                if ($(i + 1) == "bookworm") {
                    key = ""
                    if (match(options, /signed-by=[^] ]+/)) key = substr(options, RSTART + 10, RLENGTH - 10)
                    print $i "\t" key
                    exit
                }
            }' "${lists[@]}"
    }
}

# apt-get source needs a deb-src entry for bookworm; one is added on the mirror the deb
# entries use, once.
ensure_qt_source_list() {
    if apt-cache showsrc qt6-base 2>/dev/null | grep -q '^Version: 6\.4\.2+dfsg'; then
        return 0
    fi
    local list=/etc/apt/sources.list.d/tarnello-deb-src.sources
    if [ ! -f "$list" ] &&
        ! apt-get indextargets --format '$(RELEASE)' 'Created-By: Sources' | grep -qx bookworm; then
        local entry uri key
        entry=$(bookworm_deb_entry)
        entry=${entry%%$'\n'*}
        uri=${entry%%$'\t'*}
        key=${entry#*$'\t'}
        [ -n "$uri" ] || uri=http://deb.debian.org/debian
        echo "Adding $list (deb-src $uri bookworm)" >&2
        {
            printf 'Types: deb-src\nURIs: %s\nSuites: bookworm\nComponents: main\n' "$uri"
            [ -z "$key" ] || printf 'Signed-By: %s\n' "$key"
        } | as_root tee "$list" >/dev/null
    fi
    as_root apt-get update -qq >&2
    if ! apt-cache showsrc qt6-base 2>/dev/null | grep -q '^Version: 6\.4\.2+dfsg'; then
        echo "apt offers no qt6-base 6.4.2 source package" >&2
        return 1
    fi
}

build_from_source() {
    local work src patches="$root/cmake/qt-patches"
    source "$root/scripts/deps.sh"
    install_missing g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix \
        binutils-mingw-w64-x86-64 qt6-base-dev qt6-base-dev-tools ninja-build cmake \
        patch xz-utils >&2
    ensure_qt_source_list

    work=$(mktemp -d "${TMPDIR:-/tmp}/tarnello-qt.XXXXXX")
    cleanup+=("$work")
    cd "$work"
    echo "Fetching qt6-base and libwine-dev into $work" >&2
    # apt's download sandbox cannot enter a root-owned mktemp directory; it says so and
    # downloads as root, which is fine here.
    apt-get source --download-only qt6-base >&2
    apt-get download libwine-dev >&2
    # Only the upstream tarball is used; Debian's patches target its own Linux build.
    tar -xJf qt6-base_6.4.2+dfsg.orig.tar.xz
    src="$work/qtbase-everywhere-src-6.4.2"
    [ -d "$src" ] || { echo "unexpected layout of the qt6-base source" >&2; return 1; }

    # Debian's source leaves out the tablet headers the windows platform plugin includes;
    # Wine's copies serve once they get the few definitions Wine's own headers would give.
    dpkg -x libwine-dev_*.deb winedev
    mkdir -p "$src/src/3rdparty/wintab"
    cp winedev/usr/include/wine/wine/windows/wintab.h winedev/usr/include/wine/wine/windows/pktdef.h \
        "$src/src/3rdparty/wintab/"
    patch "$src/src/3rdparty/wintab/wintab.h" "$patches/wintab-for-mingw.diff" >&2
    # Qt keeps dynamicgl on for Windows even without OpenGL, and then this one function
    # reaches for OpenGL classes that are not built. A source that has the fix already is
    # left alone.
    if patch -d "$src" -p1 -N --dry-run <"$patches/qwindowswindow-without-opengl.diff" >/dev/null 2>&1; then
        patch -d "$src" -p1 -N <"$patches/qwindowswindow-without-opengl.diff" >&2
    elif ! patch -d "$src" -p1 -R --dry-run <"$patches/qwindowswindow-without-opengl.diff" >/dev/null 2>&1; then
        echo "qwindowswindow-without-opengl.diff fits neither way" >&2
        return 1
    fi

    echo "Configuring Qt for x86_64-w64-mingw32" >&2
    cmake -S "$src" -B "$work/build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw64.cmake" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DQT_QMAKE_TARGET_MKSPEC=win32-g++ \
        -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
        -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF -DFEATURE_printsupport=OFF \
        -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_network=OFF -DFEATURE_vulkan=OFF \
        -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF \
        -DFEATURE_system_jpeg=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF \
        -DFEATURE_system_doubleconversion=OFF -DFEATURE_icu=OFF -DFEATURE_testlib=ON >&2
    echo "Building Qt (this takes long)" >&2
    nice -n 19 cmake --build "$work/build" --parallel "${TARNELLO_QT_JOBS:-$(nproc)}" >&2
    # Installed with its final prefix baked in, but below the staging directory.
    DESTDIR="$stage" cmake --install "$work/build" >&2
    mv "$stage$prefix" "$stage/qt6-mingw64"
}

if [ -f "$tarball" ]; then
    echo "Unpacking $tarball" >&2
    tar -xJf "$tarball" -C "$stage"
else
    echo "No prebuilt Qt at $tarball; building it from Debian's qt6-base source" >&2
    build_from_source
fi
[ -f "$stage/qt6-mingw64/lib/cmake/Qt6/qt.toolchain.cmake" ] || {
    echo "the new Qt lacks lib/cmake/Qt6/qt.toolchain.cmake" >&2
    exit 1
}
rm -rf "$prefix"
mv "$stage/qt6-mingw64" "$prefix"
echo "$prefix"
