#!/usr/bin/env bash
# Every benchmark in one run, each figure beside a peer measured in the same
# run: the full build with stand-ins as large as the real programs against
# one with small stand-ins, the launcher's start against a minimal Qt window,
# a press's file work against md5sum and cp, the process lister against ps.
# Builds into build-bench (18.8 MB stand-ins) and build-bench-small.
# Usage: bench/run.sh [STARTS=10]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

starts=${1:-10}
big=build-bench
small=build-bench-small
jobs=$(nproc)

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

# Configures, cleans and builds everything; prints "seconds peak-KiB".
# GNU time's %M is the largest resident size of any one process it waited
# for, that is of the hungriest compiler or tool.
timed_build() {
    local dir=$1
    shift
    cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
    cmake --build "$dir" --target clean >/dev/null
    /usr/bin/time -f '%e %M' -o "$work/time" cmake --build "$dir" --parallel "$jobs" >/dev/null
    cat "$work/time"
}

read -r small_s small_kib < <(timed_build "$small" -ULAUNCHER_STANDIN_SIZE)
read -r big_s big_kib < <(timed_build "$big" -DLAUNCHER_STANDIN_SIZE=18800000)
cmake --build "$big" --target minimal_window >/dev/null

awk -v b="$big_s" -v s="$small_s" 'BEGIN {
    printf "full build, 18.8 MB stand-ins: %.1f s vs small stand-ins %.1f s  ratio %.2f  (goal <= 1.5)\n", b, s, b / s
}'
awk -v b="$big_kib" -v s="$small_kib" 'BEGIN {
    printf "peak build memory, 18.8 MB stand-ins: %.0f MB vs small stand-ins %.0f MB  ratio %.2f  (goal <= 1.5)\n",
        b / 1024, s / 1024, b / s
}'

# A display of our own; with no window manager a window counts as shown
# once it is mapped.
Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp >"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for ((i = 0; i < 100; i++)); do
    [[ -s $work/display ]] && break
    sleep 0.1
done
[[ -s $work/display ]] || { cat "$work/xvfb.log" >&2; exit 1; }

mkdir -p "$work/home"
start_env=(env -u QT_QPA_PLATFORM -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u LANGUAGE
    DISPLAY=":$(cat "$work/display")" HOME="$work/home" LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
    PATH="$root/$big/bin:$PATH")

# Starts a program, polls from outside until a window of that name is
# mapped, and prints the microseconds from the start and VmRSS (KiB) then.
start_to_window() {
    local name=$1 program=$2
    local begin=${EPOCHREALTIME/./}
    "${start_env[@]}" "$program" >/dev/null 2>&1 &
    local pid=$!
    local deadline=$((begin + 30000000))
    until "${start_env[@]}" xdotool search --onlyvisible --name "$name" >/dev/null 2>&1; do
        if ((${EPOCHREALTIME/./} > deadline)) || ! kill -0 "$pid" 2>/dev/null; then
            echo "no window $name from $program" >&2
            exit 1
        fi
    done
    local end=${EPOCHREALTIME/./}
    local rss
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "$((end - begin)) $rss"
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

launcher_name='^OrvaneDSP系统$'
minimal_name='^minimal_window$'
# One start each to warm the caches, then alternating starts.
start_to_window "$launcher_name" "$root/$big/bin/launcher" >/dev/null
start_to_window "$minimal_name" "$root/$big/bench/minimal_window" >/dev/null
for ((i = 0; i < starts; i++)); do
    start_to_window "$launcher_name" "$root/$big/bin/launcher" >>"$work/launcher"
    start_to_window "$minimal_name" "$root/$big/bench/minimal_window" >>"$work/minimal"
done
launcher_us=$(cut -d' ' -f1 "$work/launcher" | median)
minimal_us=$(cut -d' ' -f1 "$work/minimal" | median)
launcher_kib=$(cut -d' ' -f2 "$work/launcher" | median)
minimal_kib=$(cut -d' ' -f2 "$work/minimal" | median)

awk -v l="$launcher_us" -v m="$minimal_us" -v n="$starts" 'BEGIN {
    printf "start to window (median of %d): %.0f ms vs minimal Qt window %.0f ms  ratio %.2f  (goal <= 1.2)\n",
        n, l / 1000, m / 1000, l / m
}'
awk -v l="$launcher_kib" -v m="$minimal_kib" 'BEGIN {
    printf "memory at window: %.1f MB vs minimal Qt window %.1f MB  ratio %.2f, %+.1f MB  (goal within 10 MB)\n",
        l / 1024, m / 1024, l / m, (l - m) / 1024
}'

if [[ -x bench/press.sh ]]; then
    bench/press.sh "$big"
else
    echo "press: bench/press.sh is missing" >&2
fi
bench/tasklist.sh "$big/bin/tasklist"
