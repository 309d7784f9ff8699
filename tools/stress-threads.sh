#!/usr/bin/env bash
# Runs the tests labelled `threads` of a build again and again while the
# machine is busy, to bring out the races and the waits that a quiet machine
# hides:
#
#     tools/stress-threads.sh [--repeat N] [--load K] [--jobs J] [--build DIR]
#                             [ctest options...]
#
# N: how many times each test runs (until its first failure; default 10).
# K: busy loops started beside the tests, each a shell process that keeps one
#    core busy (default: one per core; 0 runs without load). J: tests run at
#    once (default: one per core). DIR: the build whose tests run (default
#    build/asan; build/tsan for ThreadSanitizer), built before by the test
#    command (./run-tests.sh), which the script does not run.
# Further options go to ctest, such as `-R <regex>` to pick test programs.
# The busy loops are stopped whatever way the script ends. The status is
# ctest's: 0 when every run of every test passed; 2 for bad arguments.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: tools/stress-threads.sh [--repeat N] [--load K] [--jobs J] [--build DIR] [ctest options...]"

repeat=10
load=$(nproc)
jobs=$(nproc)
build="$here/build/asan"
ctest_args=()

bad() {
    echo "stress-threads.sh: $1" >&2
    echo "$usage" >&2
    exit 2
}

# The value of option $1 is a whole number (at least $3).
number() {
    local name=$1 value=$2 least=$3
    [[ $value =~ ^[0-9]{1,6}$ ]] || bad "$name needs a whole number, not '$value'"
    ((10#$value >= least)) || bad "$name needs at least $least, not '$value'"
    echo $((10#$value))
}

while (($# > 0)); do
    case $1 in
        --repeat | --load | --jobs | --build)
        (($# >= 2)) || bad "$1 needs a value"
        case $1 in
            --repeat) repeat=$(number "$1" "$2" 1) ;;
            --load) load=$(number "$1" "$2" 0) ;;
            --jobs) jobs=$(number "$1" "$2" 1) ;;
            --build) build=$2 ;;
        esac
        shift 2
        ;;
        -h | --help)
            echo "$usage"
            exit 0
            ;;
        *)
            ctest_args+=("$1")
            shift
            ;;
    esac
done

if [[ ! -f $build/CTestTestfile.cmake ]]; then
    bad "no tests in '$build' (build them first: ./run-tests.sh)"
fi

# The busy loops, stopped on every way out.
loaders=()
stop_load() {
    local pid
    for pid in "${loaders[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    loaders=()
}
trap stop_load EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
for ((i = 0; i < load; ++i)); do
    bash -c 'while :; do :; done' &
    loaders+=("$!")
done
echo "stress-threads.sh: $load busy loops (${loaders[*]}), each threads test up to $repeat times, $jobs at once, in $build"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}

status=0
ctest --test-dir "$build" -L threads --repeat "until-fail:$repeat" -j "$jobs" \
    --output-on-failure --no-tests=error "${ctest_args[@]}" || status=$?
stop_load
if ((status == 0)); then
    echo "stress-threads.sh: every threads test passed $repeat times under the load"
else
    echo "stress-threads.sh: a threads test failed (ctest's status $status)" >&2
fi
exit "$status"
