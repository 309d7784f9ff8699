#!/usr/bin/env bash
# The client idling on its role list beside a minimal EGL program drawing the same frame:
#
#     bench/client/gameios/still-screen-pair.sh BUILD [SECONDS]
#
# BUILD is a build folder holding tolvek, tolvek_sample_data, fake_game_server,
# tolvek_frame_capture and tolvek_frame_replay (a release tree with -DTOLVEK_BUILD_BENCH=ON).
# The update server and the fake game server listen on free ports of 127.0.0.1; the sample data
# (BUILD/still-screen/) stays on the role list. Without a display, as run-client.sh --headless
# runs. Three runs, none pinned to a core:
#   1. tolvek on the role list: after the role list is shown and 3 s more, each thread's wakes
#      (voluntary context switches) and the process's CPU time over SECONDS (10 when not given);
#   2. tolvek_frame_capture on the role list: the frame it draws 3 s after the list is shown,
#      with every GL call before it, written to BUILD/still-screen/role-list.frame;
#   3. tolvek_frame_replay of that frame at the client's frame rate for SECONDS.
# Then the CPU of the client per second of the replay's (still-screen-ratio.sh), when the replay
# kept the client's frame rate (the one the capture measured) within 2 %; a replay that fell
# behind did less work a second than the client, so no ratio is printed: the reason goes to
# standard error, status 1.
set -euo pipefail

usage="usage: bench/client/gameios/still-screen-pair.sh BUILD [SECONDS]"
bad() {
    echo "still-screen-pair.sh: $1" >&2
    echo "$usage (bench/client/gameios/still-screen-pair.sh --help)" >&2
    exit 2
}
for arg in "$@"; do
    case "$arg" in
        -h | --help)
            # The usage, then what the comment above says of the runs.
            echo "$usage"
            sed -n '6,/^[^#]/{/^#/p}' "$0" | sed 's/^# \{0,1\}//'
            exit 0
            ;;
        -*) bad "unknown option '$arg'" ;;
    esac
done
(($# >= 1)) || bad "a BUILD folder is needed"
(($# <= 2)) || bad "BUILD and SECONDS at most, not $# arguments"
[[ -d $1 ]] || bad "BUILD '$1' is no folder"
seconds=${2:-10}
[[ $seconds =~ ^[0-9]{1,6}$ ]] && ((10#$seconds > 0)) ||
    bad "SECONDS needs a whole number above 0, not '$seconds'"
here=$(cd "$(dirname "$0")/../../.." && pwd)
build=$(cd "$1" && pwd)
for program in client/gameios/program/tolvek tools/tolvek_sample_data tools/fake_game_server \
    bench/tolvek_frame_capture bench/tolvek_frame_replay; do
    [[ -x $build/$program ]] ||
        bad "BUILD '$1' holds no $program (a release tree with -DTOLVEK_BUILD_BENCH=ON, built)"
done
root="$build/still-screen"
settle=3

server_pid=
game_pid=
client_pid=
stop_all() {
    local pid
    for pid in "$client_pid" "$server_pid" "$game_pid"; do
        if [[ -n $pid ]]; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    client_pid=
    server_pid=
    game_pid=
}
trap stop_all EXIT

first_line() {
    local file=$1 line=
    for _ in $(seq 300); do
        line=$(head -n 1 "$file" 2>/dev/null || true)
        [[ -n $line ]] && break
        sleep 0.1
    done
    echo "$line"
}

rm -rf "$root"
mkdir -p "$root/server"
python3 "$here/tools/http_test_server.py" "$root/server" "$root/requests.log" > "$root/server.port" &
server_pid=$!
port=$(first_line "$root/server.port")
"$build/tools/fake_game_server" > "$root/game.out" &
game_pid=$!
game_port=$(first_line "$root/game.out")
if [[ -z $port || -z $game_port ]]; then
    echo "still-screen-pair.sh: a server did not start" >&2
    exit 1
fi
"$build/tools/tolvek_sample_data" "$root" "http://127.0.0.1:$port/" "$game_port" roles > /dev/null

export EGL_PLATFORM=surfaceless ALSOFT_DRIVERS=null

# Starts `program` on a first run of the sample; returns once the role list is shown.
start_on_role_list() {
    local program=$1
    rm -rf "$root/data"
    mkdir -p "$root/data"
    "$program" --driver headless --data-root "$root/data" --bundle "$root/bundle" \
        --profile "$root/profile.json" --time-limit 600 > "$root/console.txt" 2>&1 &
    client_pid=$!
    for _ in $(seq 1200); do
        if grep -q 'Sample: 1 role' "$root/data/gameclient.log" 2>/dev/null; then
            sleep "$settle"
            return 0
        fi
        kill -0 "$client_pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "still-screen-pair.sh: $program did not reach the role list" >&2
    tail -n 20 "$root/console.txt" >&2
    exit 1
}

# Each thread of the client: id, name, voluntary context switches.
thread_wakes() {
    local task
    for task in /proc/"$client_pid"/task/*; do
        printf '%s\t%s\t%s\n' "${task##*/}" "$(cat "$task/comm")" \
            "$(awk '/^voluntary_ctxt_switches/ {print $2}' "$task/status")"
    done
}

# The process's user and system time in clock ticks.
process_ticks() {
    awk '{print $14 + $15}' /proc/"$client_pid"/stat
}

echo "1. tolvek on the role list, $seconds s"
start_on_role_list "$build/client/gameios/program/tolvek"
thread_wakes > "$root/wakes.before"
ticks_before=$(process_ticks)
start_ns=$(date +%s%N)
sleep "$seconds"
thread_wakes > "$root/wakes.after"
ticks_after=$(process_ticks)
end_ns=$(date +%s%N)
kill "$client_pid"
wait "$client_pid" 2>/dev/null || true
client_pid=
wall=$(awk -v a="$start_ns" -v b="$end_ns" 'BEGIN {print (b - a) / 1e9}')
hz=$(getconf CLK_TCK)
client_cores=$(awk -v t=$((ticks_after - ticks_before)) -v hz="$hz" -v w="$wall" \
    'BEGIN {printf "%.3f", t / hz / w}')
echo "   wakes a second, each thread (id, name):"
join -t $'\t' <(sort "$root/wakes.before") <(sort "$root/wakes.after") |
    awk -F '\t' -v w="$wall" '{printf "   %8s  %-16s %7.1f\n", $1, $2, ($5 - $3) / w}'
echo "   CPU: $client_cores cores"

echo "2. tolvek_frame_capture on the role list"
rm -f "$root/capture.now" "$root/role-list.frame"
export TOLVEK_CAPTURE_TRIGGER="$root/capture.now" TOLVEK_CAPTURE_OUT="$root/role-list.frame"
start_on_role_list "$build/bench/tolvek_frame_capture"
touch "$root/capture.now"
for _ in $(seq 600); do
    grep -q '^frame capture:' "$root/console.txt" && break
    sleep 0.1
done
kill "$client_pid"
wait "$client_pid" 2>/dev/null || true
client_pid=
unset TOLVEK_CAPTURE_TRIGGER TOLVEK_CAPTURE_OUT
grep '^frame capture:' "$root/console.txt" | sed 's/^/   /'
[[ -s $root/role-list.frame ]] || exit 1

echo "3. tolvek_frame_replay of that frame, $seconds s"
replay=$("$build/bench/tolvek_frame_replay" "$root/role-list.frame" "$seconds")
echo "   $replay"
capture=$(grep '^frame capture: .* us a frame, ' "$root/console.txt" | tail -n 1 || true)
"$here/bench/client/gameios/still-screen-ratio.sh" "$client_cores" "$replay" "$capture"
