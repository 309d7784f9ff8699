#!/usr/bin/env bash
# Fuzzes one target of tests/fuzz for a time, or every target one after the
# other:
#   tools/fuzz.sh TARGET [SECONDS]     (e.g. tools/fuzz.sh ini 600)
#   tools/fuzz.sh all [SECONDS]
#   tools/fuzz.sh --help             (what it does; installs and builds nothing)
# Builds the clang fuzz build (build/fuzz) when needed, runs the program
# fuzz_TARGET single-process on its corpus (tests/fuzz/corpus/TARGET, read
# only) and a work folder (build/fuzz-work/TARGET) that collects the inputs of
# new coverage, then prints the executions and inputs a second, any input that
# broke the target, and the command that adds what is new to the corpus.
# SECONDS defaults to 600. FUZZ_BUILD_JOBS (default 3) bounds the build's
# parallel jobs.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
target=${1:-}
seconds=${2:-600}
build=$here/build/fuzz
work=$here/build/fuzz-work
corpus=$here/tests/fuzz/corpus

usage() {
    cat <<'TEXT'
usage: tools/fuzz.sh TARGET|all [SECONDS]
Installs what is missing from Debian (setup.sh, as root), builds the clang fuzz build
(build/fuzz) and fuzzes one target, or every target one after the other, from its corpus
(tests/fuzz/corpus/TARGET) for SECONDS each; prints the executions, any input that broke the
target and the command that adds the new inputs to the corpus. The status is 0 when nothing
broke.
  TARGET       a fuzz target: the name of a folder of tests/fuzz/corpus (ini, tab, xml...)
  all          every target
  SECONDS      how long each target runs (600 when not given)
  -h, --help   print this help and end, installing and building nothing
TEXT
}

bad() {
    echo "fuzz.sh: $1" >&2
    echo "usage: tools/fuzz.sh TARGET|all [SECONDS] (tools/fuzz.sh --help)" >&2
    exit 2
}

case $target in
    -h | --help)
        usage
        exit 0
        ;;
    "") bad "a TARGET or all is needed" ;;
    all) ;;
    *) [ -d "$corpus/$target" ] ||
        bad "no target '$target' (targets: $(ls "$corpus" 2>/dev/null | tr '\n' ' '))" ;;
esac
[[ $seconds =~ ^[0-9]{1,7}$ ]] && ((10#$seconds > 0)) || bad "SECONDS needs a whole number above 0, not '$seconds'"
(($# <= 2)) || bad "at most TARGET and SECONDS, not '$*'"

"$here/setup.sh"

if [ ! -f "$build/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DTOLVEK_FUZZ=ON -DTOLVEK_BUILD_TESTS=OFF
fi

fuzz_one() {
    local name=$1
    if [ ! -d "$corpus/$name" ]; then
        echo "fuzz: no target $name (targets: $(ls "$corpus" | tr '\n' ' '))" >&2
        return 2
    fi
    # Runs of this script side by side build one at a time.
    flock "$build/.build.lock" cmake --build "$build" -j "${FUZZ_BUILD_JOBS:-3}" --target "fuzz_$name"
    mkdir -p "$work/$name/new" "$work/$name/found"
    local log=$work/$name/fuzz.log
    echo "fuzz: $name for $seconds s (log: $log)"
    # A run that finds a fault stops there; the input is kept in found/.
    local status=0
    (cd "$work/$name" && "$build/tests/fuzz/fuzz_$name" -max_total_time="$seconds" \
        -timeout=20 -print_final_stats=1 -artifact_prefix="$work/$name/found/" \
        "$work/$name/new" "$corpus/$name") >"$log" 2>&1 || status=$?
    local runs rate
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    echo "fuzz: $name: ${runs:-?} executions (${rate:-?} a second), exit status $status"
    # Slow units are only reported; crashes, leaks, time-outs and running
    # out of memory break the target.
    local found
    found=$(ls -1 "$work/$name/found" | grep -v '^slow-unit-' || true)
    if [ -n "$found" ]; then
        echo "fuzz: $name: inputs that broke the target (fix, then add each to $corpus/$name" \
             "under a name that says what it found):"
        echo "$found" | sed "s|^|    $work/$name/found/|"
        grep -m1 -A12 'ERROR\|fuzz check failed\|deadly signal' "$log" || true
    fi
    echo "fuzz: $name: to add the inputs of new coverage to the corpus:"
    echo "    $build/tests/fuzz/fuzz_$name -merge=1 $corpus/$name $work/$name/new"
    return $status
}

if [ "$target" = all ]; then
    failed=0
    for dir in "$corpus"/*/; do
        fuzz_one "$(basename "$dir")" || failed=1
    done
    exit $failed
fi
fuzz_one "$target"
