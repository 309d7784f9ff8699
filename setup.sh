#!/usr/bin/env bash
# Installs the Debian packages the client, its tests and its benchmarks need.
# Idempotent: installs nothing when every package is present, and runs
# `apt-get update` at most once when something is missing. Works as root or
# through sudo.
set -euo pipefail

for arg in "$@"; do
    case "$arg" in
        -h | --help)
            cat <<'TEXT'
usage: ./setup.sh
Installs the Debian packages of tools/packages.txt that are missing, as root or through sudo
(apt-get update at most once); installs nothing when every one is there. The test command and
run-client.sh run it first.
  -h, --help   print this help and end, installing nothing
TEXT
            exit 0
            ;;
    esac
done
if (($# > 0)); then
    echo "setup.sh: unknown argument '$1'" >&2
    echo "usage: ./setup.sh (./setup.sh --help)" >&2
    exit 2
fi

here=$(cd "$(dirname "$0")" && pwd)
list="$here/tools/packages.txt"

# One package per line; '#' starts a comment.
mapfile -t wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]*$//' "$list" | grep -v '^$')

missing=()
for pkg in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    if [ "$status" != "install ok installed" ]; then
        missing+=("$pkg")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "setup: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    sudo_cmd=()
else
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
