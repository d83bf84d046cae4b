#!/usr/bin/env bash
# The worksheet section (with its trend over the final years and the headroom
# search for one large gift) against the same run without it, side by side
# in one run.
#
# First the batch program on the lists of bench/batch.sh (bench/lists.sh
# generates them with a fixed seed): 1,000,000 lines over 500 names and over
# 100,000 names, each read without --form, with --form and with --form
# --wholeDollars, taking turns round after round so that all of them see
# the same load on the machine.  Prints the best time of each, as processor
# time (user + system, which other work on a shared machine disturbs least)
# and as elapsed time, the ratios with --form / without, and the peak
# resident memory of each run with its ratio.  Aims: --form at most 1.3
# times the time without it, and its peak memory at most 1.2 times, on both
# lists.
#
# Then the analysis alone (bench/worksheet_bench.cpp): the example lists and
# donor tables of 512 names over seven years and over 1970 to 2155 (the
# longest trend that lists can fill), the best of ROUNDS analyses with and
# without the worksheet, in cents and in whole dollars, their ratios and, for
# the full tables, the worksheet's cost per 1,000 names.  Aim: a run on the
# examples with the worksheet well under a second.
#
#   bench/worksheet.sh [ROUNDS [path/to/quindle]]      (default 5, build/quindle)
#
# BUILD_DIR (default build) is configured and the program and the analysis
# benchmark built in it; a program named is timed as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
rounds=${1:-5}
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j2 --target quindle worksheet_bench >/dev/null
quindle=${2:-$build/quindle}
source bench/lists.sh # generate LINES NAMES

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source bench/timing.sh # measure, keep_best, peak_kib

echo "Generating the lists ..."
generate 1000000 500 >"$work/large.tsv"
generate 1000000 100000 >"$work/names.tsv"

lists=(large names)
declare -A captions=([large]="1,000,000 lines, 500 names" [names]="1,000,000 lines, 100,000 names")
ways=(plain form whole)
declare -A options=([plain]="" [form]="--form" [whole]="--form --wholeDollars")

# Every run takes every line and reports no error.
for list in "${lists[@]}"; do
    for way in "${ways[@]}"; do
        # shellcheck disable=SC2086
        "$quindle" ${options[$way]} -o "$work/report.txt" "$work/$list.tsv" >"$work/stdout.txt" 2>&1 || true
        if ! grep -q "1000000 funding amounts seen" "$work/stdout.txt" || ! grep -q "No errors" "$work/stdout.txt"; then
            echo "worksheet.sh: the program did not take every line of $list.tsv ${options[$way]}:" >&2
            head -n 20 "$work/stdout.txt" >&2
            exit 1
        fi
    done
done

echo "Timing (best of $rounds rounds) ..."
declare -A times peak
for list in "${lists[@]}"; do for way in "${ways[@]}"; do times[$list.$way]=""; done; done
for ((round = 0; round < rounds; round++)); do
    for list in "${lists[@]}"; do
        for way in "${ways[@]}"; do
            # shellcheck disable=SC2086
            keep_best "times[$list.$way]" "$(measure "$quindle" ${options[$way]} -o "$work/report.txt" "$work/$list.tsv")"
        done
    done
done
for list in "${lists[@]}"; do
    for way in "${ways[@]}"; do
        # shellcheck disable=SC2086
        peak[$list.$way]=$(peak_kib "$quindle" ${options[$way]} -o "$work/report.txt" "$work/$list.tsv")
    done
done

printf '%-31s %-22s %9s %9s %11s\n' "list" "run" "processor" "elapsed" "peak memory"
for list in "${lists[@]}"; do
    for way in "${ways[@]}"; do
        read -r elapsed cpu <<<"${times[$list.$way]}"
        printf '%-31s %-22s %7.3f s %7.3f s %7d KiB\n' "${captions[$list]}" "${options[$way]:-(no worksheet)}" \
            "$cpu" "$elapsed" "${peak[$list.$way]}"
    done
done
for list in "${lists[@]}"; do
    for way in form whole; do
        awk -v caption="${captions[$list]}" -v way="${options[$way]}" -v p="${times[$list.plain]}" \
            -v w="${times[$list.$way]}" -v pm="${peak[$list.plain]}" -v wm="${peak[$list.$way]}" 'BEGIN {
            split(p, P, " "); split(w, W, " ")
            printf "%-31s %-22s time %5.2f (processor) %5.2f (elapsed), aim at most 1.3; memory %4.2f, aim at most 1.2\n",
                   caption, way " / none:", W[2] / P[2], W[1] / P[1], wm / pm
        }'
    done
done

echo "The analysis alone (best of $rounds analyses) ..."
"$build/worksheet_bench" examples "$rounds"
