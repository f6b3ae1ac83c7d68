#!/usr/bin/env bash
# Sets up this machine, builds and starts the launcher. The process lister
# that the launcher runs as "tasklist" lies next to it in bin/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
PATH="$build/bin:$PATH" exec "$build/bin/launcher"
