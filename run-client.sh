#!/usr/bin/env bash
# Builds the client in the release build, makes its sample data and runs its
# first login into the sample map:
#
#     ./run-client.sh [--window | --headless] [tolvek options...]
#     ./run-client.sh --help
#
# The sample data goes to build/release/sample/: the bundle, the update
# server's folder, the device profile and an emptied data folder, so every
# run is a first run. A run started while another goes on in the same clone
# takes a folder of its own beside it (build/release/sample-2/, ...); a run
# removes the folders of the runs that ended. The update server
# (tools/http_test_server.py) and the fake game server (tools/fake_game_server,
# whose steps show as they come) listen on free ports of 127.0.0.1 for the
# length of the run. The client runs until the sample ends it, a few seconds
# after it entered the map (or at once, with status 1, when the map cannot be
# loaded); 300 s is only a safety net, which ends the run with status 1. It
# runs in a window when a display is present and SDL can open one (or with
# --window), else without a display (or with --headless; --window insists, and
# without a window the run ends with status 1). Then the client log's path and
# lines. The script's status is the client's. Unknown arguments, the client's
# options with a value the client would refuse (the table of
# client/gameios/host/SAppLaunchOptionTable.inc, which the client's parser
# reads too), --version and --window without a display end it with status 2
# before anything is installed or built.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build="$here/build/release"

usage() {
    cat <<'TEXT'
usage: ./run-client.sh [--window | --headless] [tolvek options...]
Installs what is missing from Debian (setup.sh, as root), builds the client in build/release,
starts the update server and the fake game server on free ports of 127.0.0.1, writes the
sample data to build/release/sample/ (sample-2/, ... while other runs go on) and runs the
client on it into the sample map until the sample ends the run; then prints the client log.
The status is the client's.
  --window         run in a window, or end with status 1 when none opens, with status 2
                   at once when no display is set (the default when a display is present,
                   which falls back to --headless then)
  --headless       run without a display (the default without one)
  tolvek options   passed to the client, such as --last-frame FILE or --frames N
                   (tolvek --help; unknown ones, and values the client would refuse, end
                   the script with status 2 at once)
  -h, --help       print this help and end, installing and building nothing
TEXT
}

bad() {
    echo "run-client.sh: $1" >&2
    echo "usage: ./run-client.sh [--window | --headless] [tolvek options...] (./run-client.sh --help)" >&2
    exit 2
}

# The help wins wherever it stands, as with tolvek itself.
for arg in "$@"; do
    case "$arg" in
        -h | --help)
            usage
            exit 0
            ;;
    esac
done
# The client's options that take a value, from the table the client's parser reads: the kind
# of each one's value (word, count or text) and the words a word may be, in the order the
# client checks them.
declare -A kinds=() words=()
order=()
while read -r name kind value _; do
    if [[ $name == --* ]]; then
        kinds[$name]=$kind
        words[$name]=$value
        order+=("$name")
    fi
done < "$here/client/gameios/host/SAppLaunchOptionTable.inc"
# The arguments are checked before anything is installed or built: the script's own, and the
# client's options, which go on to the client as they are; each value is refused as the client
# would refuse it, with the client's words.
mode=auto
args=()
declare -A given=()
while (($# > 0)); do
    case "$1" in
        --window) mode=window ;;
        --headless) mode=headless ;;
        --version)
            bad "--version is no option of a run (the client built here answers it: build/release/client/gameios/program/tolvek --version)"
            ;;
        *)
            [[ -n ${kinds[$1]:-} ]] || bad "unknown argument '$1'"
            [[ $# -ge 2 && -n $2 ]] || bad "$1 needs a value"
            given[$1]=$2
            args+=("$1" "$2")
            shift
            ;;
    esac
    shift
done
for name in "${order[@]}"; do
    [[ -v given[$name] ]] || continue
    value=${given[$name]}
    case ${kinds[$name]} in
        word)
            [[ $value != *"|"* && "|${words[$name]}|" == *"|$value|"* ]] ||
                bad "unknown ${name#--} '$value'"
            ;;
        count)
            [[ $value =~ ^[0-9]{1,10}$ ]] && ((10#$value <= 4294967295)) ||
                bad "$name needs a whole number, not '$value'"
            ;;
    esac
done
insist=0
if [[ $mode == window ]]; then
    insist=1
    if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
        bad "--window needs a display, and neither DISPLAY nor WAYLAND_DISPLAY is set (--headless runs without one)"
    fi
elif [[ $mode == auto ]]; then
    if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
        mode=window
    else
        mode=headless
    fi
fi

"$here/setup.sh"
# Two runs in one clone build one after the other: one build tree takes one build at a time.
mkdir -p "$build"
exec {build_lock}>"$build/.build.lock"
if ! flock -n "$build_lock"; then
    echo "run-client.sh: another run builds build/release; waiting for it" >&2
    flock "$build_lock"
fi
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLVEK_UNITY_BUILD=ON
cmake --build "$build" -j "$(nproc)" --target tolvek tolvek_sample_data fake_game_server
exec {build_lock}>&-

# The run's own folder: build/release/sample, or the first of sample-2, sample-3, ... that no
# other run holds. A run holds its folder's lock (.running, open until the run and everything it
# started ended); under the lock of the folders, the folders of runs that ended go first.
exec {folders_lock}>"$build/.sample.lock"
flock "$folders_lock"
for folder in "$build/sample" "$build"/sample-[0-9]*; do
    if [[ -d $folder ]] && flock -n "$folder/.running" true; then
        rm -rf "$folder"
    fi
done
sample="$build/sample"
number=1
while [[ -e $sample ]]; do
    number=$((number + 1))
    sample="$build/sample-$number"
done
mkdir -p "$sample/server" "$sample/data"
exec {held}>"$sample/.running"
flock "$held"
exec {folders_lock}>&-

# The servers, stopped whatever way the script ends.
server_pid=
game_pid=
game_lines_pid=
stop_servers() {
    local pid
    for pid in "$server_pid" "$game_pid"; do
        if [[ -n $pid ]]; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    server_pid=
    game_pid=
    if [[ -n $game_lines_pid ]]; then
        wait "$game_lines_pid" 2>/dev/null || true
        game_lines_pid=
    fi
}
trap stop_servers EXIT

# The first line a server prints, its port, once it is there (empty when the server ended or
# 30 s passed).
first_line() {
    local file=$1 pid=$2 line=
    for _ in $(seq 300); do
        line=$(head -n 1 "$file" 2>/dev/null || true)
        [[ -n $line ]] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "$line"
}

python3 "$here/tools/http_test_server.py" "$sample/server" "$sample/requests.log" \
    > "$sample/server.port" &
server_pid=$!
port=$(first_line "$sample/server.port" "$server_pid")
if [[ -z $port ]]; then
    echo "run-client.sh: the update server did not start" >&2
    exit 1
fi
"$build/tools/fake_game_server" --record "$sample/game-requests.log" > "$sample/game.out" &
game_pid=$!
game_port=$(first_line "$sample/game.out" "$game_pid")
if [[ -z $game_port ]]; then
    echo "run-client.sh: the fake game server did not start" >&2
    exit 1
fi
# The game server's steps, shown as they come until it ends.
tail -n +2 -f --pid="$game_pid" "$sample/game.out" &
game_lines_pid=$!
"$build/tools/tolvek_sample_data" "$sample" "http://127.0.0.1:$port/" "$game_port"
echo "Sample data: ${sample#"$here"/} (update 127.0.0.1:$port, game 127.0.0.1:$game_port)"

# The graphics draw off screen on Mesa in both modes; the window shows the frames.
export EGL_PLATFORM=surfaceless
# The client's standard output and standard error are shown as they come and kept, each in a
# file of its own: a window that cannot be opened is told on standard error.
run_client() {
    local driver=$1
    local status=0 out err out_pid err_pid
    exec {out}> >(tee "$sample/console.txt")
    out_pid=$!
    exec {err}> >(tee "$sample/console-errors.txt" >&2)
    err_pid=$!
    "$build/client/gameios/program/tolvek" --driver "$driver" \
        --data-root "$sample/data" --bundle "$sample/bundle" --profile "$sample/profile.json" \
        --time-limit 300 "${args[@]}" >&"$out" 2>&"$err" || status=$?
    exec {out}>&- {err}>&-
    wait "$out_pid" "$err_pid" || true
    return "$status"
}
status=0
if [[ $mode == window ]]; then
    # A real audio device when there is one: the program asks OpenAL Soft for its silent output
    # on a machine without one (ALSOFT_DRIVERS, when set, is kept).
    run_client sdl || status=$?
    # Without --window, a display SDL cannot open falls back to a run without one; --window
    # insists, and its run ends there with the client's status.
    if [[ $insist -eq 0 && $status -ne 0 ]] &&
        grep -q '^Window cannot be opened' "$sample/console-errors.txt"
    then
        echo "run-client.sh: no window; running without a display" >&2
        status=0
        ALSOFT_DRIVERS=null run_client headless || status=$?
    fi
else
    ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null} run_client headless || status=$?
fi
stop_servers

log="$sample/data/gameclient.log"
echo "Client log: $log"
if [[ -f $log ]]; then
    cat "$log"
fi
exit "$status"
