#!/usr/bin/env bash
# Times the file work of a model button press, as a whole process on the
# launcher's real bundle (tools/pressstep), against the coreutils doing the
# same work: md5sum of the installed copy for a press on an unchanged copy,
# and cp and dd with fdatasync for a missing copy. The sides alternate so
# that both meet the same cache state; one round first only warms up.
# Usage: bench/press.sh [BUILD_DIR=build-bench] [RUNS=15] [MODEL=Tarvo-M210]
# BUILD_DIR must be configured with -DLAUNCHER_STANDIN_SIZE=18800000.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/lib.sh"

build=${1:-build-bench}
runs=${2:-15}
model=${3:-Tarvo-M210}

size=$(sed -n 's/^LAUNCHER_STANDIN_SIZE:STRING=//p' "$build/CMakeCache.txt")
if [[ $size != 18800000 ]]; then
    echo "warning: $build pads the stand-ins to ${size:-?} bytes, not 18800000" >&2
fi
cmake --build "$build" --target press_step >/dev/null
press_step=$build/bench/press_step

# On the disk the Documents folder would be on, not a RAM file system.
work=$(mktemp -d "$root/$build/press-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/installed" "$work/missing" "$work/peer"
target=$work/missing/$model.exe
"$press_step" "$model" "$work/installed"
installed=$work/installed/$model.exe
echo "$model.exe: $(stat -c %s "$installed") bytes, $runs runs each"

# Prints the microseconds that the command took.
# EPOCHREALTIME is read in place: a command substitution would time its own
# fork too.
timed() {
    local begin=${EPOCHREALTIME/./}
    "$@" >/dev/null
    local end=${EPOCHREALTIME/./}
    echo $((end - begin))
}

: >"$work/empty"
: >"$work/unchanged" >"$work/md5sum" >"$work/copy" >"$work/cp" >"$work/dd" >"$work/idle" >"$work/md5empty"
for ((i = 0; i <= runs; i++)); do
    unchanged=$(timed "$press_step" "$model" "$work/installed")
    md5=$(timed md5sum "$installed")
    rm -f "$target"
    copy=$(timed "$press_step" "$model" "$work/missing")
    rm -f "$work/peer/copy"
    cp_us=$(timed cp "$installed" "$work/peer/copy")
    rm -f "$work/peer/copy"
    dd_us=$(timed dd if="$installed" of="$work/peer/copy" bs=4M conv=fdatasync status=none)
    # A model the bundle lacks: the process starts, finds nothing and ends.
    idle=$(timed "$press_step" none "$work/none" || true)
    md5empty=$(timed md5sum "$work/empty")
    if ((i > 0)); then
        echo "$unchanged" >>"$work/unchanged"
        echo "$md5" >>"$work/md5sum"
        echo "$copy" >>"$work/copy"
        echo "$cp_us" >>"$work/cp"
        echo "$dd_us" >>"$work/dd"
        echo "$idle" >>"$work/idle"
        echo "$md5empty" >>"$work/md5empty"
    fi
done
cmp -s "$installed" "$target" || { echo "press_step installed a wrong copy" >&2; exit 1; }

report "press on an unchanged copy" "$(stats <"$work/unchanged")" "md5sum of the copy" \
    "$(stats <"$work/md5sum")" 1000 ms "goal <= 1.05"
report "press on a missing copy" "$(stats <"$work/copy")" "dd bs=4M conv=fdatasync" \
    "$(stats <"$work/dd")" 1000 ms "goal <= 1.3"
report "press on a missing copy" "$(stats <"$work/copy")" "cp" "$(stats <"$work/cp")" 1000 ms "no goal"
# What the process start alone costs each side: Qt Core's loading.
report "press_step start, no file work" "$(stats <"$work/idle")" "md5sum of an empty file" \
    "$(stats <"$work/md5empty")" 1000 ms "no goal"
