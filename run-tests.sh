#!/usr/bin/env bash
# Checks the sources' formatting, then builds and runs every test: the whole
# suite in the AddressSanitizer build, then the tests labelled `threads` in
# the ThreadSanitizer build.
# An optional argument selects test cases by name: a GoogleTest filter
# (`SSpinLock*`, `SPakfileTest.*:SPathTest.*`); a plain word matches every
# case whose name contains it, and the include check the files whose path does.
# Each phase says how many cases it ran; one the filter selects no case of is
# skipped, and said. --help prints what the script does.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
filter=${1:-}

bad() {
    echo "run-tests.sh: $1" >&2
    echo "usage: ./run-tests.sh [FILTER] (./run-tests.sh --help)" >&2
    exit 2
}

case $filter in
    -h | --help)
        cat <<'TEXT'
usage: ./run-tests.sh [FILTER]
Installs what is missing from Debian (setup.sh, as root), checks the sources' formatting
(tools/check-format.sh), builds and runs every test under AddressSanitizer (build/asan), then
the tests labelled threads under ThreadSanitizer (build/tsan). The status is 0 when all passed.
  FILTER       the test cases to run: a GoogleTest filter ('SPakfileTest.*'), or a plain
               word, which selects every case whose name holds it (and the include check
               the files whose path holds it); a phase it selects no case of is skipped,
               and a filter that selects no case ends the run with status 1 before any
               test runs
  -h, --help   print this help and end, installing and building nothing
TEXT
        exit 0
        ;;
    --* | -?) bad "unknown option '$filter'" ;;
esac
(($# <= 1)) || bad "one FILTER at most, not $#: join GoogleTest patterns with ':'"
jobs=$(nproc)

"$here/setup.sh"
"$here/tools/check-format.sh"

# Both sanitizer builds compile with clang, which builds them in about half the time GCC
# takes; the release build of run-client.sh compiles with GCC, and the include check reads
# every header and program source with GCC too. The AddressSanitizer build also builds every
# benchmark program (running them stays on demand).
build() {
    local dir=$1 sanitize=$2
    shift 2
    cmake -S "$here" -B "$here/build/$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DTOLVEK_SANITIZE="$sanitize" -DTOLVEK_WERROR=ON -DTOLVEK_UNITY_BUILD=ON "$@"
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

# "N test cases of M programs": what a phase's counts (count-test-cases.py --each) say.
cases_of() {
    local cases=$1 programs=$2
    printf '%s test case%s of %s program%s' "$cases" "$( ((cases == 1)) || echo s)" \
        "$programs" "$( ((programs == 1)) || echo s)"
}

build asan asan -DTOLVEK_BUILD_BENCH=ON
# What the phase runs: the test cases the filter selects, the programs that hold them and the
# files of the include check (each file one of its cases). A filter that selects no case would
# make every program pass without running anything.
counts=$(python3 "$here/tools/count-test-cases.py" "$here/build/asan" --each)
read -r cases programs files <<< "$counts"
if [ -n "$filter" ] && [ $((cases + files)) -eq 0 ]; then
    echo "run-tests.sh: no test case matches '$filter' (GoogleTest filter '$GTEST_FILTER')" >&2
    exit 1
fi
if [ "$cases" -eq 0 ]; then
    # Only files of the include check: it runs alone.
    run asan -R '^tolvek_include_check$'
    echo "run-tests.sh: AddressSanitizer: the include check alone passed, on $files file$( ((files == 1)) || echo s)"
else
    run asan
    echo "run-tests.sh: AddressSanitizer: $(cases_of "$cases" "$programs") passed, the include check on $files file$( ((files == 1)) || echo s)"
fi

# The threads tests the filter selects, counted in the tree just built (which holds them too):
# none, and the ThreadSanitizer phase is neither built nor run.
threads=$(python3 "$here/tools/count-test-cases.py" "$here/build/asan" -L threads)
if [ "$threads" -eq 0 ]; then
    if [ -n "$filter" ]; then
        echo "run-tests.sh: ThreadSanitizer: skipped, the filter '$filter' selects no test case labelled threads"
    else
        echo "run-tests.sh: ThreadSanitizer: skipped, no test case is labelled threads"
    fi
    exit 0
fi
build tsan tsan
run tsan -L threads
counts=$(python3 "$here/tools/count-test-cases.py" "$here/build/tsan" -L threads --each)
read -r cases programs files <<< "$counts"
echo "run-tests.sh: ThreadSanitizer: $(cases_of "$cases" "$programs") passed"
