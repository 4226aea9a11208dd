#!/usr/bin/env bash
# Prints the prefix of a static Qt 6.4.2 for x86_64-w64-mingw32, making it first when the
# cache has none: unpacked from ../shared/windows when that copy is there and was made by
# this machine's mingw-w64 GCC, otherwise built from Debian's qt6-base source package with
# that GCC (28 minutes of CPU with Debian 13's GCC 14: about 15 on two free cores).
#   scripts/windows-qt.sh               -> e.g. ~/.cache/tarnello/qt-6.4.2-mingw64
# With --host-tools it prints instead the prefix of the same Qt's tools for this machine
# (moc, rcc, uic and their CMake packages), which a build against the Windows Qt gives as
# QT_HOST_PATH: moc's output fits only the headers of its own version. That is /usr when the
# host's Qt is 6.4.2 (Debian 12); otherwise they are built once from the same source into
# the cache (3.5 minutes on two free cores).
#   scripts/windows-qt.sh --host-tools  -> /usr or e.g. ~/.cache/tarnello/qt-6.4.2-host
# Their CMake packages (Qt6HostInfo, Qt6CoreTools, ...) are in lib/cmake below the prefix,
# for the system's Qt in lib/<multiarch>/cmake.
# Only the prefix goes to stdout; progress and tool output go to stderr. Until a new Qt is
# complete the cache holds nothing of it, so a failed run leaves the cache as it was.
#   TARNELLO_CACHE        cache directory (default $XDG_CACHE_HOME/tarnello)
#   TARNELLO_QT_TARBALL   prebuilt copy to unpack (default ../shared/windows/...tar.xz)
#   TARNELLO_QT_JOBS      parallel compile jobs of the source builds (default: nproc)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/deps.sh"
version=6.4.2
# The Debian release whose qt6-base is this version; its source is fetched from there
# whatever release this machine runs.
source_suite=bookworm
case ${1:-} in
    "") what=mingw64 ;;
    --host-tools) what=host ;;
    *)
        echo "usage: $0 [--host-tools]" >&2
        exit 2
        ;;
esac
cache=${TARNELLO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tarnello}
tarball=${TARNELLO_QT_TARBALL:-$root/../shared/windows/qt-$version-mingw64-static.tar.xz}
jobs=${TARNELLO_QT_JOBS:-$(nproc)}

if [ "$what" = host ]; then
    install_missing qt6-base-dev qt6-base-dev-tools >&2
    system_version=$(dpkg-query -W -f '${Version}' qt6-base-dev-tools)
    if [ "${system_version%%[+~-]*}" = "$version" ]; then
        echo /usr
        exit 0
    fi
    marker=lib/cmake/Qt6HostInfo/Qt6HostInfoConfig.cmake
else
    marker=lib/cmake/Qt6/qt.toolchain.cmake
fi
name=qt-$version-$what
prefix="$cache/$name"

# A static Qt becomes part of the program, and GCC lets a function's callers trust which
# registers its own copy of each inline function leaves alone (-fipa-ra), while the linker
# keeps any one copy: one made by another GCC may not keep them, and the program crashes.
# So the Windows Qt must come from the same major version of mingw-w64's GCC as the program.
# The major version of the GCC that made the Qt whose qconfig.pri is on stdin:
qt_compiler_major() { sed -n 's/^QT_GCC_MAJOR_VERSION = *\([0-9]*\).*/\1/p'; }
if [ "$what" = mingw64 ]; then
    install_missing g++-mingw-w64-x86-64-posix >&2
    compiler_major=$(echo __GNUC__ | x86_64-w64-mingw32-g++-posix -E -P -x c++ - | tr -d '[:space:]')
fi

complete() {
    [ -f "$prefix/$marker" ] && { [ "$what" = host ] ||
        [ "$(qt_compiler_major <"$prefix/mkspecs/qconfig.pri")" = "$compiler_major" ]; }
}

if complete; then
    echo "$prefix"
    exit 0
fi
unpack=
if [ "$what" = mingw64 ] && [ -f "$tarball" ]; then
    tarball_compiler_major=$(tar -xJOf "$tarball" qt6-mingw64/mkspecs/qconfig.pri | qt_compiler_major)
    if [ "$tarball_compiler_major" = "$compiler_major" ]; then
        unpack=yes
    else
        echo "$tarball was made by mingw-w64's GCC $tarball_compiler_major, this machine's" \
            "is GCC $compiler_major: building Qt here from Debian's qt6-base source" >&2
    fi
elif [ "$what" = mingw64 ]; then
    echo "No prebuilt Qt at $tarball; building it from Debian's qt6-base source" >&2
fi
# The Windows Qt's own source build needs the host tools first; they are made (or found)
# before this run takes the cache's lock, which their run takes too.
if [ "$what" = mingw64 ] && [ -z "$unpack" ]; then
    host_tools=$(bash "$root/scripts/windows-qt.sh" --host-tools)
fi
mkdir -p "$cache"
# Qt bakes its install prefix into a few files, so the source build wants an absolute one.
cache=$(cd "$cache" && pwd)
prefix="$cache/$name"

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
# step is one rename) and, for the source builds, a scratch directory; both go on exit.
cleanup=()
trap 'rm -rf "${cleanup[@]}"' EXIT
stage=$(mktemp -d "$cache/.$name.XXXXXX")
cleanup+=("$stage")

# Fetches qt6-base's upstream source into the current directory, and the Debian packages
# named as arguments, all of $source_suite, through an apt configuration of its own: the
# machine's apt sources stay as they are and may name another release only. Debian's
# patches are left out; they target its own Linux build.
fetch_source() {
    local mirror apt_dir
    mirror=$(apt_mirror)
    apt_dir="$PWD/apt"
    mkdir -p "$apt_dir/sources" "$apt_dir/lists/partial" "$apt_dir/archives/partial"
    # The archive keyring of every Debian release holds the keys of the one before.
    printf 'Types: deb deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: %s\n' \
        "$mirror" "$source_suite" /usr/share/keyrings/debian-archive-keyring.gpg \
        >"$apt_dir/sources/qt.sources"
    local apt_options=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt_dir/sources"
        -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache::Archives="$apt_dir/archives"
        -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=)
    echo "Fetching qt6-base $version${1:+ and $*} of Debian $source_suite from $mirror" >&2
    apt-get "${apt_options[@]}" update -qq >&2
    # apt's download sandbox cannot enter a root-owned mktemp directory; it says so and
    # downloads as root, which is fine here.
    apt-get "${apt_options[@]}" source --download-only "qt6-base/$source_suite" >&2
    [ $# -eq 0 ] || apt-get "${apt_options[@]}" download "$@" >&2
    tar -xJf "qt6-base_$version+dfsg.orig.tar.xz"
    [ -d "qtbase-everywhere-src-$version" ] || {
        echo "unexpected layout of the qt6-base source" >&2
        return 1
    }
}

scratch_dir() {
    local work
    work=$(mktemp -d "${TMPDIR:-/tmp}/tarnello-qt.XXXXXX")
    cleanup+=("$work")
    echo "$work"
}

# Only what a build against the Windows Qt (and that Qt's own build) runs on this machine:
# the code generators and the CMake packages that find them. No Gui or Widgets library is
# built; uic needs only QtCore.
build_host_tools() {
    local work
    install_missing g++ cmake ninja-build xz-utils debian-archive-keyring >&2
    work=$(scratch_dir)
    cd "$work"
    fetch_source

    echo "Configuring Qt $version's tools for this machine" >&2
    # -Wno-dev: a newer CMake than Qt $version knew has notes on policies for Qt's own
    # developers, a few hundred lines that are nothing to us.
    cmake -S "$work/qtbase-everywhere-src-$version" -B "$work/build" -G Ninja -Wno-dev \
        -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
        -DFEATURE_gui=OFF -DFEATURE_widgets=OFF -DFEATURE_dbus=OFF -DFEATURE_network=OFF \
        -DFEATURE_sql=OFF -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF -DFEATURE_testlib=OFF \
        -DFEATURE_printsupport=OFF -DFEATURE_androiddeployqt=OFF -DFEATURE_icu=OFF \
        -DFEATURE_glib=OFF -DFEATURE_zstd=OFF -DFEATURE_libudev=OFF -DFEATURE_journald=OFF \
        -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF \
        -DFEATURE_system_doubleconversion=OFF >&2
    echo "Building Qt $version's tools" >&2
    nice -n 19 cmake --build "$work/build" --parallel "$jobs" >&2
    DESTDIR="$stage" cmake --install "$work/build" --strip >&2
    mv "$stage$prefix" "$stage/$name"
}

build_windows_qt() {
    local work src host_cmake_dir patches="$root/cmake/qt-patches"
    install_missing g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix \
        binutils-mingw-w64-x86-64 ninja-build cmake patch xz-utils debian-archive-keyring >&2
    host_cmake_dir=$(find "$host_tools/lib" -maxdepth 3 -path '*/cmake/Qt6HostInfo' -print -quit)
    host_cmake_dir=$(dirname "$host_cmake_dir")
    work=$(scratch_dir)
    cd "$work"
    fetch_source libwine-dev
    src="$work/qtbase-everywhere-src-$version"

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
    cmake -S "$src" -B "$work/build" -G Ninja -Wno-dev \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw64.cmake" \
        -DQT_HOST_PATH="$host_tools" -DQT_HOST_PATH_CMAKE_DIR="$host_cmake_dir" \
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
    nice -n 19 cmake --build "$work/build" --parallel "$jobs" >&2
    # Installed with its final prefix baked in, but below the staging directory.
    DESTDIR="$stage" cmake --install "$work/build" >&2
    mv "$stage$prefix" "$stage/$name"
}

if [ "$what" = host ]; then
    echo "The host's Qt is $system_version, not $version; building Qt $version's tools" >&2
    build_host_tools
elif [ -n "$unpack" ]; then
    echo "Unpacking $tarball" >&2
    install_missing xz-utils >&2
    tar -xJf "$tarball" -C "$stage"
    mv "$stage/qt6-mingw64" "$stage/$name"
else
    build_windows_qt
fi
[ -f "$stage/$name/$marker" ] || {
    echo "the new Qt lacks $marker" >&2
    exit 1
}
rm -rf "$prefix"
mv "$stage/$name" "$prefix"
echo "$prefix"
