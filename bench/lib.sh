# Shared by the benchmark scripts: sourced, not run.

# Reads one number a line; prints "min median max".
stats() {
    sort -g | awk '{ v[NR] = $1 }
        END {
            if (NR == 0) { print "nan nan nan"; exit }
            m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
            print v[1], m, v[NR]
        }'
}

# Prints one figure line: LABEL, our "min median max", the peer's name and
# its "min median max", a unit divisor and name, and the goal text. The
# ratio is of the medians.
#   report "press" "$(stats <ours)" "md5sum" "$(stats <theirs)" 1000 ms "goal <= 1.05"
report() {
    local label=$1 ours=$2 peer=$3 theirs=$4 div=$5 unit=$6 goal=$7
    awk -v l="$label" -v o="$ours" -v p="$peer" -v t="$theirs" -v d="$div" -v u="$unit" -v g="$goal" 'BEGIN {
        split(o, a, " "); split(t, b, " ")
        printf "%s: %.1f / %.1f / %.1f %s vs %s %.1f / %.1f / %.1f %s (min / median / max)  ratio %.2f  (%s)\n",
            l, a[1] / d, a[2] / d, a[3] / d, u, p, b[1] / d, b[2] / d, b[3] / d, u, a[2] / b[2], g
    }'
}

# Microseconds since the epoch.
now_us() {
    echo "${EPOCHREALTIME/./}"
}

# Prints one figure line of single values: LABEL, ours, the peer's name and
# its value, a unit divisor and name, and the goal text.
#   report_value "build tree" "$ours" "small stand-ins" "$theirs" 1000000 MB "goal < 500 MB"
report_value() {
    local label=$1 ours=$2 peer=$3 theirs=$4 div=$5 unit=$6 goal=$7
    awk -v l="$label" -v o="$ours" -v p="$peer" -v t="$theirs" -v d="$div" -v u="$unit" -v g="$goal" 'BEGIN {
        printf "%s: %.1f %s vs %s %.1f %s  ratio %.2f  (%s)\n", l, o / d, u, p, t / d, u, o / t, g
    }'
}
