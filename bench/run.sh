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

bench/build.sh "${1:-3}"
bench/startup.sh "$big"
bench/press.sh "$big"
bench/tasklist.sh "$big/bin/tasklist"
