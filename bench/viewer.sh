#!/usr/bin/env bash
# Opening a donation list of 1,000,000 lines in a viewer, against the batch
# program reading the same list (bench/batch.sh's list over 500 names),
# taking turns round after round on a virtual screen so that both see the
# same load on the machine.  The window's opening is what the read command
# does once the file is chosen: reading, classifying every line into the
# donor table, colouring it and showing the viewer; the window driver then
# calculates on the table read.  Prints the best elapsed time of each, their
# ratio (aim: at most 6), the time Calculate took, and the most memory the
# opening took above what the window held before it, against the size of
# the list (aim: at most 3 times).  The window program runs as the batch
# program starts it (app/windowlauncher.cpp), with the C library's large
# pages for large blocks.
#
#   bench/viewer.sh [ROUNDS]            (default 3)
#
# BUILD_DIR (default build) is configured and the program and the window
# driver built in it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
rounds=${1:-3}
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j2 --target quindle window_driver >/dev/null
source bench/lists.sh

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
generate 1000000 500 >"$work/large.tsv"
bytes=$(wc -c <"$work/large.tsv")
echo "list: $(wc -l <"$work/large.tsv") lines, $bytes bytes"

# The better of two numbers, empty counting as none.
least() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b + 0 < a + 0) ? b : a }'; }

batch="" open="" calculate="" memory=""
for ((round = 0; round < rounds; round++)); do
    start=$(date +%s%N)
    "$build/quindle" -o "$work/report.txt" "$work/large.tsv" >/dev/null
    batch=$(least "$batch" $((($(date +%s%N) - start) / 1000000)))
    GLIBC_TUNABLES=glibc.malloc.hugetlb=1 xvfb-run -a -s "-screen 0 1280x1024x24" \
        "$build/tests/window/window_driver" bench "$work/large.tsv" 1 >"$work/driver.txt" 2>"$work/driver.err"
    grep -q "^open " "$work/driver.txt" || { cat "$work/driver.err" >&2; exit 1; }
    open=$(least "$open" "$(awk '/^open / { print $2 }' "$work/driver.txt")")
    calculate=$(least "$calculate" "$(awk '/^calculate / { print $2 }' "$work/driver.txt")")
    memory=$(least "$memory" "$(awk '/^memory / { print $2 }' "$work/driver.txt")")
done
if ! grep -q "opened 1000000 lines" "$work/driver.err"; then
    echo "viewer.sh: the viewer did not show every line:" >&2
    cat "$work/driver.err" >&2
    exit 1
fi
awk -v b="$batch" -v o="$open" -v c="$calculate" -v m="$memory" -v size="$bytes" 'BEGIN {
    printf "batch program, read and report  %6d ms\n", b
    printf "window, open in a viewer        %6d ms\n", o
    printf "open/batch                      %6.2f     (aim: at most 6)\n", o / b
    printf "window, calculate               %6d ms\n", c
    printf "viewer memory                   %6d KiB above the window before it: %.2f times the list (aim: at most 3)\n",
           m, m * 1024 / size
}'
