#!/usr/bin/env bash
# Batch reading speed and memory, measured side by side in one run.
#
#   bash bench/batch.sh [path/to/quindle [path/to/other/quindle]]
#                                              (default: build/quindle;
#                                              BENCH_ROUNDS rounds, default 5)
#
# Generates, with a fixed seed, donation lists of 1,000,000 and 100,000 lines
# over 500 names and one of 1,000,000 lines over 100,000 names (dates
# month/day/year over ten years, amounts like $1,234.56), the lists over
# 500 names as comma-separated values, and the large one over 500 names as
# an .xlsx workbook (bench/sheet_writer.cpp, with libxlsxwriter: names as
# shared strings, dates as date serial numbers, amounts as numbers), then
# times on the large lists: the program at message level 0 on each, awk
# summing the amounts per lower-cased name and year, and wc -l, taking turns
# round after round so that all of them see the same load on the machine.
# Prints the best time of each, as processor time (user + system, which
# other work on a shared machine disturbs least) and as elapsed time, the
# ratios program/awk, program/wc, CSV/tab-separated, xlsx/CSV and
# 100,000/500 names, and the program's peak resident memory for every list.
# Aims: program/awk at most 0.25; CSV at most 1.3 times tab-separated; the
# workbook at most 4 times the CSV list's time and 1.5 times its peak
# memory, and the same report as the tab-separated list; 100,000 names at
# most 1.5 times the time of 500; the same peak memory for both sizes over
# 500 names within 1 MiB in either form (the reader streams and a name's
# memory follows the months it has amounts in, not the lines).  With a
# second program (an earlier build, say), it takes its turn in the same
# rounds on the 500-name list, and the ratio program/other shows whether a
# change made reading slower.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/.." && pwd)"
quindle="${1:-$repo/build/quindle}"
other="${2:-}"
for program in "$quindle" ${other:+"$other"}; do
    if [[ ! -x "$program" ]]; then
        echo "batch.sh: no program at $program (build it with scripts/build.sh, or name it)" >&2
        exit 2
    fi
done
rounds=${BENCH_ROUNDS:-5} # each time is the best of this many

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The workbook writer, built beside the program.
build_dir="$(cd "$(dirname "$quindle")" && pwd)"
if ! cmake --build "$build_dir" -j2 --target sheet_writer >/dev/null; then
    echo "batch.sh: cannot build sheet_writer in $build_dir (libxlsxwriter-dev: bash scripts/install-deps.sh)" >&2
    exit 2
fi

source "$here/lists.sh" # generate LINES NAMES; measure; keep_best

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

sum_per_name_and_year() {
    awk -F'\t' '{
        split($2, date, "/"); amount = $3; gsub(/[$,]/, "", amount)
        total[tolower($1) SUBSEP date[3]] += amount
    } END { for (key in total) n++; print n }' "$1"
}

# The same list as comma-separated values, the amounts (which hold commas)
# in quotes.
to_csv() { awk -F'\t' '{ printf "%s,%s,\"%s\"\n", $1, $2, $3 }' "$1"; }

echo "Generating the lists ..."
generate 1000000 500 >"$work/large.tsv"
generate 100000 500 >"$work/small.tsv"
generate 1000000 100000 >"$work/names.tsv"
to_csv "$work/large.tsv" >"$work/large.csv"
to_csv "$work/small.tsv" >"$work/small.csv"
"$build_dir/sheet_writer" "$work/large.xlsx" <"$work/large.tsv"

echo "Timing on $(wc -l <"$work/large.tsv") lines (best of $rounds rounds) ..."
t_quindle="" t_names="" t_csv="" t_xlsx="" t_awk="" t_wc="" t_other=""
for ((round = 0; round < rounds; round++)); do
    keep_best t_quindle "$(measure "$quindle" -o "$work/report.txt" "$work/large.tsv")"
    keep_best t_names "$(measure "$quindle" -o "$work/report.txt" "$work/names.tsv")"
    keep_best t_csv "$(measure "$quindle" -o "$work/report.txt" "$work/large.csv")"
    keep_best t_xlsx "$(measure "$quindle" -o "$work/report.txt" "$work/large.xlsx")"
    if [[ -n "$other" ]]; then keep_best t_other "$(measure "$other" -o "$work/report.txt" "$work/large.tsv")"; fi
    keep_best t_awk "$(measure sum_per_name_and_year "$work/large.tsv")"
    keep_best t_wc "$(measure wc -l "$work/large.tsv")"
done
peak_large=$(peak_kib "$quindle" -o "$work/report.txt" "$work/large.tsv")
peak_small=$(peak_kib "$quindle" -o "$work/report.txt" "$work/small.tsv")
peak_names=$(peak_kib "$quindle" -o "$work/report.txt" "$work/names.tsv")
peak_csv_large=$(peak_kib "$quindle" -o "$work/report.txt" "$work/large.csv")
peak_csv_small=$(peak_kib "$quindle" -o "$work/report.txt" "$work/small.csv")
peak_xlsx=$(peak_kib "$quindle" -o "$work/report.txt" "$work/large.xlsx")

for list in large.tsv names.tsv large.csv large.xlsx; do
    "$quindle" -o "$work/report-$list.txt" "$work/$list" >"$work/stdout.txt" 2>&1 || true
    if ! grep -q "1000000 funding amounts seen" "$work/stdout.txt" || ! grep -q "No errors" "$work/stdout.txt"; then
        echo "batch.sh: the program did not take every line of $list:" >&2
        head -n 20 "$work/stdout.txt" >&2
        exit 1
    fi
done
# The workbook holds the same gifts to the cent.
if ! cmp -s <(grep -v "large\.tsv" "$work/report-large.tsv.txt") <(grep -v "large\.xlsx" "$work/report-large.xlsx.txt"); then
    echo "batch.sh: the workbook's report differs from the tab-separated list's:" >&2
    diff <(grep -v "large\.tsv" "$work/report-large.tsv.txt") <(grep -v "large\.xlsx" "$work/report-large.xlsx.txt") | head -n 10 >&2
    exit 1
fi

awk -v q="$t_quindle" -v n="$t_names" -v c="$t_csv" -v x="$t_xlsx" -v a="$t_awk" -v w="$t_wc" \
    -v pl="$peak_large" -v ps="$peak_small" -v pn="$peak_names" -v cl="$peak_csv_large" -v cs="$peak_csv_small" \
    -v px="$peak_xlsx" 'BEGIN {
    split(q, Q, " "); split(n, N, " "); split(c, C, " "); split(x, X, " "); split(a, A, " "); split(w, W, " ")
    printf "                 processor   elapsed\n"
    printf "quindle          %7.3f s %7.3f s\n", Q[2], Q[1]
    printf "  100,000 names  %7.3f s %7.3f s\n", N[2], N[1]
    printf "quindle, CSV     %7.3f s %7.3f s\n", C[2], C[1]
    printf "quindle, xlsx    %7.3f s %7.3f s\n", X[2], X[1]
    printf "awk              %7.3f s %7.3f s\n", A[2], A[1]
    printf "wc -l            %7.3f s %7.3f s\n", W[2], W[1]
    printf "program/awk      %7.2f   %7.2f     (aim: at most 0.25)\n", Q[2] / A[2], Q[1] / A[1]
    printf "program/wc       %7.2f   %7.2f\n", (W[2] > 0 ? Q[2] / W[2] : 0), Q[1] / W[1]
    printf "100,000/500 names %6.2f   %7.2f     (aim: at most 1.5)\n", N[2] / Q[2], N[1] / Q[1]
    printf "CSV/tab-separated %6.2f   %7.2f     (aim: at most 1.3)\n", C[2] / Q[2], C[1] / Q[1]
    printf "xlsx/CSV         %7.2f   %7.2f     (aim: at most 4)\n", X[2] / C[2], X[1] / C[1]
    printf "peak memory      %d KiB for 1,000,000 lines, %d KiB for 100,000 lines: difference %d KiB (aim: under 1024)\n",
           pl, ps, pl - ps
    printf "peak memory, CSV %d KiB for 1,000,000 lines, %d KiB for 100,000 lines: difference %d KiB (aim: under 1024)\n",
           cl, cs, cl - cs
    printf "peak memory      %d KiB for 1,000,000 lines over 100,000 names\n", pn
    printf "peak memory, xlsx %d KiB for 1,000,000 rows: %.2f times the CSV list (aim: at most 1.5)\n", px, px / cl
}'
if [[ -n "$other" ]]; then
    awk -v q="$t_quindle" -v o="$t_other" 'BEGIN {
        split(q, Q, " "); split(o, O, " ")
        printf "other            %7.3f s %7.3f s\n", O[2], O[1]
        printf "program/other    %7.2f   %7.2f     (above 1: the program is slower)\n", Q[2] / O[2], Q[1] / O[1]
    }'
fi
