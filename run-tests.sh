#!/usr/bin/env bash
# Builds and runs every test: the whole suite in the AddressSanitizer build,
# then the tests labelled `threads` in the ThreadSanitizer build.
# An optional argument selects tests by name (a ctest -R regular expression).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
filter=${1:-}
jobs=$(nproc)

"$here/setup.sh"

build() {
    local dir=$1 sanitize=$2
    cmake -S "$here" -B "$here/build/$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DTOLVEK_SANITIZE="$sanitize" -DTOLVEK_WERROR=ON
    cmake --build "$here/build/$dir" -j "$jobs"
}

run() {
    local dir=$1 none=$2
    shift 2
    local args=(--test-dir "$here/build/$dir" -j "$jobs" --timeout 300 --output-on-failure
                --no-tests="$none" "$@")
    if [ -n "$filter" ]; then
        args+=(-R "$filter")
    fi
    ctest "${args[@]}"
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}

build asan asan
run asan error

# The asan run holds every test, so a name that matches no `threads` test is
# no error here.
build tsan tsan
if [ -n "$filter" ]; then
    run tsan ignore -L threads
else
    run tsan error -L threads
fi
