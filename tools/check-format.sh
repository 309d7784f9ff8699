#!/usr/bin/env bash
# Fails when a C++ source of the project differs from its .clang-format,
# listing the files to format (`clang-format -i <file>` fixes each).
set -euo pipefail

for arg in "$@"; do
    case "$arg" in
        -h | --help)
            cat <<'TEXT'
usage: tools/check-format.sh
Checks every C++ source and header of the project's folders against .clang-format, changing
nothing; fails with the list of the files that differ (clang-format -i <file> formats one).
  -h, --help   print this help and end, checking nothing
TEXT
            exit 0
            ;;
    esac
done
if (($# > 0)); then
    echo "check-format.sh: unknown argument '$1'" >&2
    echo "usage: tools/check-format.sh (tools/check-format.sh --help)" >&2
    exit 2
fi
cd "$(dirname "$0")/.."

if ! command -v clang-format >/dev/null; then
    echo "clang-format is missing: run ./setup.sh" >&2
    exit 1
fi

reports=$(mktemp -d)
trap 'rm -rf "$reports"' EXIT

# Every source and header of the project's own folders; build trees are
# skipped. Each batch reports into its own file so parallel output never mixes.
find bench client engine platform tests tools ui -path '*/build' -prune -o \
    -type f \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 -n 64 -P "$(nproc)" sh -c \
        'clang-format --dry-run --Werror "$@" >/dev/null 2>"$(mktemp -p "$0")" || true' "$reports"

# clang-format names each file that differs on a "<file>:<line>:<col>: error:
# code should be clang-formatted" line; a line starting with "error" or
# "Error" is a failure of clang-format itself (an unreadable file, say).
bad=$(cat "$reports"/* |
    sed -n 's/^\([^ :]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
if failures=$(cat "$reports"/* | grep -E '^(error|Error)'); then
    echo "clang-format failed:" >&2
    echo "$failures" >&2
    exit 1
fi
if [ -n "$bad" ]; then
    echo "These files differ from .clang-format (run clang-format -i on them):" >&2
    echo "$bad" >&2
    exit 1
fi
echo "Formatting: every source matches .clang-format."
