#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang in build-fuzz/ and runs each for the
# given number of seconds (default 60), or only the targets named after it:
#   scripts/fuzz.sh [seconds] [fuzz_target ...]
# Each run starts from a copy of the target's seed corpus, so the repository's corpus stays
# as it is; what a run finds is kept in build-fuzz/findings/<target>/. Exits non-zero when
# any target found a crash or a broken property.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/deps.sh"
install_missing "${BUILD_PACKAGES[@]}" clang libclang-rt-dev

seconds=${1:-60}
shift $(($# > 0 ? 1 : 0))
build="$root/build-fuzz"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for source in "$root"/tests/fuzz/fuzz_*.cpp; do
        targets+=("$(basename "$source" .cpp)")
    done
fi

# -O1 keeps the runs fast; a Debug build keeps Qt's and our own assertions switched on.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DTARNELLO_FUZZ=ON -DTARNELLO_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target "${targets[@]}" -j"$(nproc)"

# The entry-file targets replace real files many times a second; on a RAM disk the runs
# are not held up by the disk's flushes.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi

failed=()
for target in "${targets[@]}"; do
    corpus=$(mktemp -d)
    cp -r "$root/tests/fuzz/corpus/$target/." "$corpus/"
    findings="$build/findings/$target"
    mkdir -p "$findings"
    echo "== $target: ${seconds} s"
    if ! "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=30 \
        -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" 2>"$findings/log.txt"; then
        failed+=("$target")
        tail -n 60 "$findings/log.txt"
    fi
    grep -E '^stat::number_of_executed_units' "$findings/log.txt" || true
    rm -rf "$corpus"
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "Fuzzing found problems in: ${failed[*]} (inputs in $build/findings/)" >&2
    exit 1
fi
