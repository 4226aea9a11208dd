#!/usr/bin/env bash
# Runs a command with busy loops beside it, as on a machine that is also building other
# things, and ends the loops with it. Its exit code is the command's.
#   scripts/loaded.sh [-n LOOPS] [-r ROUNDS] COMMAND [ARGUMENT...]
# -n: how many busy loops (default 4); -r: run the command that many times in a row, stopping
# at the first failure (default 1). Prints each round's time.
#   scripts/loaded.sh -r 3 scripts/test.sh
set -uo pipefail
loops=4
rounds=1
while getopts "n:r:" option; do
    case $option in
    n) loops=$OPTARG ;;
    r) rounds=$OPTARG ;;
    *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] || { echo "usage: $0 [-n LOOPS] [-r ROUNDS] COMMAND [ARGUMENT...]" >&2; exit 2; }

busy=()
stop_loops() { [ ${#busy[@]} -eq 0 ] || kill "${busy[@]}" 2>/dev/null; }
trap stop_loops EXIT
for ((i = 0; i < loops; i++)); do
    yes >/dev/null &
    busy+=($!)
done

for ((round = 1; round <= rounds; round++)); do
    start=$SECONDS
    "$@"
    status=$?
    echo "loaded.sh: round $round of $rounds with $loops busy loops: exit $status after $((SECONDS - start)) s" >&2
    [ $status -eq 0 ] || exit $status
done
