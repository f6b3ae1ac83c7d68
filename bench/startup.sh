#!/usr/bin/env bash
# The launcher's start-up against a minimal Qt window of the same size: the
# time from exec to the first map of the program's window and the resident
# memory at that moment, on an X server of the script's own, where nothing
# else maps windows. One warm-up start each, then alternating starts.
# Builds the three programs it needs in BUILD_DIR first.
# Usage: bench/startup.sh BUILD_DIR [RUNS=10]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/lib.sh"

build=$(cd "${1:?usage: bench/startup.sh BUILD_DIR [RUNS=10]}" && pwd)
runs=${2:-10}
cmake --build "$build" --target launcher minimal_window startup_probe >/dev/null

work=$(mktemp -d)
xvfb_pid=""
finish() {
    if [[ -n $xvfb_pid ]]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap finish EXIT
trap 'exit 130' INT TERM

Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp >"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for ((i = 0; i < 100; i++)); do
    [[ -s $work/display ]] && break
    sleep 0.1
done
[[ -s $work/display ]] || { cat "$work/xvfb.log" >&2; exit 1; }

mkdir -p "$work/home"
mkdir -m 700 "$work/runtime"
start_env=(env -u QT_QPA_PLATFORM -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u LANGUAGE
    DISPLAY=":$(cat "$work/display")" HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
    LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 PATH="$build/bin:$PATH")
probe=$build/bench/startup_probe
launcher=$build/bin/launcher
minimal=$build/bench/minimal_window

# Prints "microseconds KiB" of one start.
start() {
    "${start_env[@]}" "$probe" "$1"
}

start "$launcher" >/dev/null
start "$minimal" >/dev/null
for ((i = 0; i < runs; i++)); do
    start "$launcher" >>"$work/launcher"
    start "$minimal" >>"$work/minimal"
done

figures() {
    cut -d' ' -f"$1" "$2" | stats
}
report "start to window" "$(figures 1 "$work/launcher")" "minimal Qt window" "$(figures 1 "$work/minimal")" \
    1000 ms "goal <= 1.2"
extra=$(awk -v l="$(figures 2 "$work/launcher")" -v m="$(figures 2 "$work/minimal")" 'BEGIN {
    split(l, a, " "); split(m, b, " "); printf "%+.1f", (a[2] - b[2]) / 1024 }')
report "memory at window" "$(figures 2 "$work/launcher")" "minimal Qt window" "$(figures 2 "$work/minimal")" \
    1024 MB "$extra MB of medians, goal within +10 MB"
