#!/usr/bin/env bash
# The full build (clean, all targets, tests included) with stand-ins as large
# as the real programs against one with small stand-ins, in alternating runs:
# wall time, the peak memory of each kind of step, and the size of each tree.
# Builds into build-bench (18.8 MB stand-ins) and build-bench-small; the
# first is left built for the other benchmarks.
# Usage: bench/build.sh [RUNS=3] [JOBS=4]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
source bench/lib.sh

runs=${1:-3}
jobs=${2:-4}
big=build-bench
small=build-bench-small

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

configure() {
    local dir=$1
    shift
    cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DLAUNCHER_BUILD_TESTS=ON -DLAUNCHER_PAYLOAD_DIR= \
        "-DLAUNCHER_BENCH_RULE_LAUNCHER=$root/bench/step.sh" "$@" >/dev/null
}

# Cleans and builds everything; appends the microseconds to <name>.time and
# every step's line to <name>.steps.
timed_build() {
    local name=$1 dir=$2
    cmake --build "$dir" --target clean >/dev/null
    local begin
    begin=$(now_us)
    STEP_LOG="$work/$name.steps" cmake --build "$dir" --parallel "$jobs" >/dev/null
    echo $(($(now_us) - begin)) >>"$work/$name.time"
}

# Prints the peak KiB of one kind of step in a steps log; rcc runs count as
# rcc whichever rule started them.
peak_of() {
    local kind=$1 log=$2
    awk -v k="$kind" '{
            kind = ($0 ~ /bin\/rcc /) ? "rcc" : ($1 == "custom") ? "other" : $1
            if (kind == k && $2 > peak) peak = $2
        }
        END { print peak + 0 }' "$log"
}

configure "$small" -DLAUNCHER_STANDIN_SIZE=262144
configure "$big" -DLAUNCHER_STANDIN_SIZE=18800000
for ((i = 0; i < runs; i++)); do
    timed_build small "$small"
    timed_build big "$big"
done

report "full build, 18.8 MB stand-ins, $runs alternating runs each" "$(stats <"$work/big.time")" \
    "small stand-ins" "$(stats <"$work/small.time")" 1000000 s "goal <= 1.2"
for kind in compile rcc link other; do
    big_kib=$(peak_of "$kind" "$work/big.steps")
    small_kib=$(peak_of "$kind" "$work/small.steps")
    report_value "peak memory of any $kind step in any run, 18.8 MB stand-ins" "$big_kib" \
        "small stand-ins" "$small_kib" 1024 MiB "no goal"
done
big_bytes=$(du -sb "$big" | cut -f1)
small_bytes=$(du -sb "$small" | cut -f1)
report_value "build tree (du -sb), 18.8 MB stand-ins" "$big_bytes" "small stand-ins" "$small_bytes" 1000000 MB \
    "goal < 500 MB"
