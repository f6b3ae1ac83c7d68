#!/usr/bin/env bash
# Times the process lister against `ps -e -o comm=`, both listing a process
# table made busier by 1,000 and then 5,000 idle sleeps. Runs alternate,
# lister then ps, so that both see the same load; one untimed pair first
# pages both programs in.
# Usage: bench/tasklist.sh LISTER [RUNS=10]
set -euo pipefail
source "$(dirname "$0")/lib.sh"

lister=${1:?usage: $0 LISTER [RUNS]}
runs=${2:-10}
loads=(1000 5000)

work=$(mktemp -d)
sleep_pids=()
# $! too: a signal can come between starting a sleep and recording it.
finish() {
    local pids=("${sleep_pids[@]}" ${!:+"$!"})
    if ((${#pids[@]})); then
        kill "${pids[@]}" 2>/dev/null || true
        wait "${pids[@]}" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap finish EXIT
trap 'exit 130' INT TERM

# The sleeps count against the user's process limit, which everything else
# the user runs shares; a margin is left for those.
check_process_limit() {
    local more=$1 limit in_use
    limit=$(ulimit -u)
    [[ $limit == unlimited ]] && return
    in_use=$(ps -L -U "$EUID" --no-headers | wc -l)
    if ((in_use + more + 200 > limit)); then
        echo "$0: $more more processes would near the process limit $limit (ulimit -u; $in_use in use)" >&2
        exit 1
    fi
}

sleeps_up_to() {
    local total=$1
    check_process_limit $((total - ${#sleep_pids[@]}))
    while ((${#sleep_pids[@]} < total)); do
        sleep 3600 &
        sleep_pids+=($!)
    done
}

# Appends one time in µs to "$work/lister" and one to "$work/ps". The clock
# is read by now_us in place, its output redirected: a command substitution
# would add a fork of its own to every figure.
time_pair() {
    local t
    {
        now_us
        "$lister" >/dev/null
        now_us
        ps -e -o comm= >/dev/null
        now_us
    } >"$work/clock"
    mapfile -t t <"$work/clock"
    echo $((t[1] - t[0])) >>"$work/lister"
    echo $((t[2] - t[1])) >>"$work/ps"
}

for load in "${loads[@]}"; do
    sleeps_up_to "$load"
    "$lister" >/dev/null
    ps -e -o comm= >/dev/null
    : >"$work/lister"
    : >"$work/ps"
    for ((i = 0; i < runs; i++)); do
        time_pair
    done
    report "process lister, $load sleeps" "$(stats <"$work/lister")" "ps" "$(stats <"$work/ps")" 1000 ms \
        "goal <= 1.0"
done
