#!/usr/bin/env bash
# Every benchmark in one run, each figure beside a peer measured in the same
# run: the full build, the launcher's start, a press's file work and the
# process lister. The build leaves build-bench (18.8 MB stand-ins) built for
# the others.
# Usage: bench/run.sh [BUILD_RUNS=3]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

big=build-bench

# Runs a benchmark script that may not be written yet.
run_if_present() {
    local script=$1
    shift
    if [[ -x $script ]]; then
        "$script" "$@"
    else
        echo "$(basename "$script" .sh): $script is missing"
    fi
}

bench/build.sh "${1:-3}"
run_if_present bench/startup.sh "$big"
run_if_present bench/press.sh "$big"
run_if_present bench/tasklist.sh "$big/bin/tasklist"
