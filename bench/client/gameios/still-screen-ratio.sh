#!/usr/bin/env bash
# The ratio of the still-screen pair, from what its runs printed:
#
#     bench/client/gameios/still-screen-ratio.sh CLIENT_CORES REPLAY_LINE CAPTURE_LINE
#
# CLIENT_CORES is the client's CPU in cores over its run; REPLAY_LINE is what
# tolvek_frame_replay printed ("frame replay: ... (R a second); CPU ..., C cores"); CAPTURE_LINE
# is tolvek_frame_capture's line with the client's frame interval ("frame capture: ..., U us a
# frame, ..."). Prints "client / replay: ... = Nx" when the replay kept the client's frame rate
# within 2 %. A replay that fell behind did less work a second than the client, so no ratio is
# printed: the two rates go to standard error, status 1; status 1 too when a figure is missing,
# 2 for bad arguments.
set -euo pipefail

usage="usage: bench/client/gameios/still-screen-ratio.sh CLIENT_CORES REPLAY_LINE CAPTURE_LINE"
for arg in "$@"; do
    case "$arg" in
        -h | --help)
            # The usage, then what the comment above says of the arguments.
            echo "$usage"
            sed -n '6,/^[^#]/{/^#/p}' "$0" | sed 's/^# \{0,1\}//'
            exit 0
            ;;
    esac
done
if [[ $# -ne 3 ]]; then
    echo "still-screen-ratio.sh: CLIENT_CORES, REPLAY_LINE and CAPTURE_LINE are needed, not $# arguments" >&2
    echo "$usage" >&2
    exit 2
fi
client_cores=$1
replay_cores=$(sed -n 's/.*, \([0-9.]*\) cores$/\1/p' <<< "$2")
replay_rate=$(sed -n 's/.* (\([0-9.]*\) a second);.*/\1/p' <<< "$2")
frame_us=$(sed -n 's/^frame capture: .*, \([0-9]*\) us a frame, .*/\1/p' <<< "$3")
if [[ ! $client_cores =~ ^[0-9.]+$ || -z $replay_cores || -z $replay_rate || -z $frame_us ||
    $frame_us -eq 0 ]]; then
    echo "still-screen-ratio.sh: no frame rate or CPU time of the client, the capture or the replay" >&2
    exit 1
fi
# Both sides must draw the same frames a second for their CPU a second to compare.
if ! awk -v r="$replay_rate" -v us="$frame_us" \
    'BEGIN {c = 1e6 / us; exit !(r >= c * 0.98 && r <= c * 1.02)}'; then
    awk -v r="$replay_rate" -v us="$frame_us" 'BEGIN {
        printf "still-screen-ratio.sh: the replay ran at %.1f frames a second, the client at " \
            "%.1f: no ratio, the replay did not keep the client'"'"'s frame rate\n", r, 1e6 / us
    }' >&2
    exit 1
fi
awk -v c="$client_cores" -v r="$replay_cores" \
    'BEGIN {printf "client / replay: %.3f / %.3f cores = %.2fx\n", c, r, c / r}'
