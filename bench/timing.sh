# Timing and memory of one run, sourced by the benchmarks that compare runs
# side by side (bench/batch.sh, bench/worksheet.sh).  The caller sets work
# to a scratch folder.

# "elapsed cpu" seconds of one run of "$@", output discarded.
measure() {
    local TIMEFORMAT='%R %U %S'
    { time "$@" >/dev/null 2>&1; } 2>&1 | awk '{ printf "%.3f %.3f", $1, $2 + $3 }'
}

# Keeps the lower of each of the two numbers in the named variable.
keep_best() {
    local -n best=$1
    if [[ -z "$best" ]]; then best=$2; return; fi
    best=$(awk -v a="$best" -v b="$2" 'BEGIN {
        split(a, x, " "); split(b, y, " ")
        printf "%.3f %.3f", (y[1] < x[1] ? y[1] : x[1]), (y[2] < x[2] ? y[2] : x[2]) }')
}

# Peak resident memory in KiB of "$@": GNU time where it exists, otherwise
# the high-water mark that /proc shows while the process runs.
peak_kib() {
    if [[ -x /usr/bin/time ]] && /usr/bin/time -f %M true >/dev/null 2>&1; then
        /usr/bin/time -f %M -o "$work/peak" "$@" >/dev/null 2>&1 || true
        tail -n 1 "$work/peak"
        return
    fi
    "$@" >/dev/null 2>&1 &
    local pid=$! peak=0 hwm
    while kill -0 "$pid" 2>/dev/null; do
        hwm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
        if [[ -n "$hwm" && "$hwm" -gt "$peak" ]]; then peak=$hwm; fi
    done
    wait "$pid" || true
    echo "$peak"
}
