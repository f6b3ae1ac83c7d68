#!/usr/bin/env bash
# Times the file work of a model button press against md5sum and cp on
# stand-ins as large as the real model programs.
# Usage: bench/press.sh [BUILD_DIR=build-bench] [RUNS=9]
# BUILD_DIR must be configured with -DLAUNCHER_STANDIN_SIZE=18800000.
set -euo pipefail

build=${1:-build-bench}
runs=${2:-9}

size=$(sed -n 's/^LAUNCHER_STANDIN_SIZE:STRING=//p' "$build/CMakeCache.txt")
if [[ $size != 18800000 ]]; then
    echo "warning: $build pads the stand-ins to ${size:-?} bytes, not 18800000" >&2
fi

cmake --build "$build" --target press_bench >/dev/null
"$build/bench/press_bench" "$runs"
