#!/usr/bin/env bash
# Runs the tests labelled `threads` of a build again and again while the
# machine is busy, to bring out the races and the waits that a quiet machine
# hides:
#
#     tools/stress-threads.sh [--repeat N] [--load K] [--jobs J] [--build DIR]
#                             [-R REGEX] [-E REGEX]
#
# N: how many times each test runs (until its first failure; default 10).
# K: busy loops started beside the tests, each a shell process that keeps one
#    core busy (default: one per core; 0 runs without load). J: tests run at
#    once (default: one per core). DIR: the build whose tests run (default
#    build/asan; build/tsan for ThreadSanitizer), built before by the test
#    command (./run-tests.sh), which the script does not run.
# -R and -E go to ctest: the test programs to run, or to leave out. GTEST_FILTER
# in the environment picks test cases; one that picks none ends the script with
# status 1 before anything runs.
# The busy loops are stopped whatever way the script ends. The status is
# ctest's: 0 when every run of every test passed; 2 for bad arguments.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: tools/stress-threads.sh [--repeat N] [--load K] [--jobs J] [--build DIR] [-R REGEX] [-E REGEX]"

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
        -R | -E)
        (($# >= 2)) || bad "$1 needs a regular expression"
        ctest_args+=("$1" "$2")
        shift 2
        ;;
        -h | --help)
            cat <<TEXT
$usage
Runs the tests labelled threads of a build the test command made again and again, while busy
loops keep the cores occupied; builds nothing. The status is ctest's: 0 when every run passed.
  --repeat N   each test up to N times, until its first failure (10 when not given)
  --load K     K busy loops beside the tests (one per core when not given; 0 for none)
  --jobs J     J tests at once (one per core when not given)
  --build DIR  the build whose tests run (build/asan when not given; build/tsan)
  -R REGEX     only the test programs whose names match REGEX (ctest's -R)
  -E REGEX     leave out the test programs whose names match REGEX (ctest's -E)
  -h, --help   print this help and end
GTEST_FILTER in the environment picks test cases; one that picks none ends with status 1.
TEXT
            exit 0
            ;;
        *) bad "unknown argument '$1'" ;;
    esac
done

if [[ ! -f $build/CTestTestfile.cmake ]]; then
    bad "no tests in '$build' (build them first: ./run-tests.sh)"
fi
# A GoogleTest filter that selects no case would make every run pass without testing anything.
if [[ -n ${GTEST_FILTER:-} ]]; then
    cases=$(python3 "$here/tools/count-test-cases.py" "$build" -L threads "${ctest_args[@]}")
    if ((cases == 0)); then
        echo "stress-threads.sh: no threads test case matches GTEST_FILTER '$GTEST_FILTER'" >&2
        exit 1
    fi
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
