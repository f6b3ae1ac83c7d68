#!/usr/bin/env bash
# Times the process lister against `ps -e -o comm=` on a process table made
# busier by idle sleeps. Runs alternate so that both see the same load.
# Usage: bench/tasklist.sh LISTER [SLEEPS=200] [RUNS=200]
set -euo pipefail

lister=${1:?usage: $0 LISTER [SLEEPS] [RUNS]}
sleeps=${2:-200}
runs=${3:-200}

sleep_pids=()
stop_sleeps() {
    if ((${#sleep_pids[@]})); then
        kill "${sleep_pids[@]}" 2>/dev/null || true
        wait "${sleep_pids[@]}" 2>/dev/null || true
    fi
}
trap stop_sleeps EXIT
trap 'exit 130' INT TERM

for ((i = 0; i < sleeps; i++)); do
    sleep 3600 &
    sleep_pids+=($!)
done

lister_us=0
ps_us=0
# EPOCHREALTIME always carries six decimals; without the dot it counts µs.
# Read in place, as a subshell would add its own fork to every figure.
for ((i = 0; i < runs; i++)); do
    start=${EPOCHREALTIME/./}
    "$lister" >/dev/null
    middle=${EPOCHREALTIME/./}
    ps -e -o comm= >/dev/null
    end=${EPOCHREALTIME/./}
    lister_us=$((lister_us + middle - start))
    ps_us=$((ps_us + end - middle))
done

awk -v l="$lister_us" -v p="$ps_us" 'BEGIN {
    printf "process lister: %.2f s vs ps %.2f s  ratio %.2f  (goal <= 1.0)\n", l / 1e6, p / 1e6, l / p
}'
