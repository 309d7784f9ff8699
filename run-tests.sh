#!/usr/bin/env bash
# Checks the sources' formatting, then builds and runs every test: the whole
# suite in the AddressSanitizer build, then the tests labelled `threads` in
# the ThreadSanitizer build.
# An optional argument selects test cases by name: a GoogleTest filter
# (`SSpinLock*`, `SPakfileTest.*:SPathTest.*`); a plain word matches every
# case whose name contains it.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
filter=${1:-}
jobs=$(nproc)

"$here/setup.sh"
"$here/tools/check-format.sh"

build() {
    local dir=$1 sanitize=$2
    cmake -S "$here" -B "$here/build/$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DTOLVEK_SANITIZE="$sanitize" -DTOLVEK_WERROR=ON -DTOLVEK_UNITY_BUILD=ON
    cmake --build "$here/build/$dir" -j "$jobs"
}

run() {
    local dir=$1
    shift
    # Twice as many tests as cores: some wait on sockets, peers and timers.
    ctest --test-dir "$here/build/$dir" -j "$((jobs * 2))" --output-on-failure --no-tests=error "$@"
}

if [ -n "$filter" ]; then
    case $filter in
        *[*?:]*) export GTEST_FILTER=$filter ;;
        *) export GTEST_FILTER="*$filter*" ;;
    esac
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}

build asan asan
run asan

build tsan tsan
run tsan -L threads
