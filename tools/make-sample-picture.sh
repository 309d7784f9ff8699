#!/usr/bin/env bash
# Makes the picture of the sample map, docs/sample-map.png: the last frame the client draws in
# run-client.sh's run without a display, written by the client itself (--last-frame). Run it
# again when the drawing changes: tolvek_first_login_threads_tests checks that the picture is
# what the current build draws.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)

case ${1:-} in
    -h | --help)
        cat <<'TEXT'
usage: tools/make-sample-picture.sh [FILE]
Runs ./run-client.sh --headless (which installs what is missing, builds the client in
build/release and runs the sample into its map) with --last-frame FILE: the client writes the
last frame it draws there as a PNG. The status is the run's.
  FILE         where the picture goes (default docs/sample-map.png)
  -h, --help   print this help and end, installing and building nothing
TEXT
        exit 0
        ;;
    -*)
        echo "make-sample-picture.sh: unknown option '$1'" >&2
        echo "usage: tools/make-sample-picture.sh [FILE] (tools/make-sample-picture.sh --help)" >&2
        exit 2
        ;;
esac
if (($# > 1)); then
    echo "make-sample-picture.sh: one FILE at most, not $#" >&2
    echo "usage: tools/make-sample-picture.sh [FILE] (tools/make-sample-picture.sh --help)" >&2
    exit 2
fi

picture=${1:-$here/docs/sample-map.png}
mkdir -p "$(dirname "$picture")"
"$here/run-client.sh" --headless --last-frame "$picture"
echo "Picture: $picture"
