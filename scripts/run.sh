#!/usr/bin/env bash
# Sets up this machine, builds and starts the launcher. The launcher finds
# its process lister, "tasklist", next to it in bin/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
exec "$build/bin/launcher"
