#!/usr/bin/env bash
# Rule launcher of bench/build.sh: runs one build step under GNU time and
# appends "kind peak-KiB seconds command" to STEP_LOG; without STEP_LOG, as
# in builds of single benchmarks, just runs it.
# Usage: [STEP_LOG=<file>] step.sh <compile|link|custom> <command...>
kind=$1
shift
if [[ -z ${STEP_LOG:-} ]]; then
    exec "$@"
fi
exec /usr/bin/time -a -o "$STEP_LOG" -f "$kind %M %e %C" "$@"
