#!/usr/bin/env bash
# Installs what is missing and cross-builds the Windows program on Debian:
#   build-win/tarnello.exe                          one static, stripped executable
#   build-win/tarnello-<version>-windows-x64.zip    the exe and its LIESMICH.txt/README.txt
# and, unless TARNELLO_BUILD_TESTS=OFF is in the environment, the test programs, which
# ctest in build-win runs under Wine. The build directory may be given as the argument.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/deps.sh"
install_missing "${BUILD_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}"
build=${1:-$root/build-win}
qt=$(bash "$root/scripts/windows-qt.sh")
# moc, rcc and uic of the Windows Qt's own version: the host's Qt, when that is the same
# version, or a copy built once beside the Windows Qt.
host=$(bash "$root/scripts/windows-qt.sh" --host-tools)
host_cmake=$(dirname "$(find "$host/lib" -maxdepth 3 -path '*/cmake/Qt6HostInfo' -print -quit)")

cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/cmake/mingw64.cmake" \
    -DQT_HOST_PATH="$host" -DQT_HOST_PATH_CMAKE_DIR="$host_cmake" \
    -DCMAKE_CROSSCOMPILING_EMULATOR=wine \
    -DCMAKE_BUILD_TYPE=Release -DTARNELLO_BUILD_TESTS="${TARNELLO_BUILD_TESTS:-ON}" >/dev/null
cmake --build "$build" -j"$(nproc)"
cmake --build "$build" --target windows_package
