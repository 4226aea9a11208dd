#!/usr/bin/env bash
# Installs what is missing, builds a Release build in build/ and runs it:
#   scripts/run.sh [Parameter]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/deps.sh"
install_missing "${BUILD_PACKAGES[@]}"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARNELLO_BUILD_TESTS=OFF >/dev/null
cmake --build "$root/build" --target tarnello -j"$(nproc)"
exec "$root/build/tarnello" "$@"
