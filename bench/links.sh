#!/usr/bin/env bash
# The worksheet (--form) over 100,000 names with link lines against the same
# run without them, side by side in one run.
#
#   bash bench/links.sh [path/to/quindle]     (default: build/quindle;
#                                              BENCH_ROUNDS rounds, default 5)
#
# Generates, with a fixed seed, the list of bench/lists.sh of 1,000,000
# lines over 100,000 names, and a list of 20,000 link lines over them:
# 10,000 names joined to another as its spelling (SAME AS) and 10,000
# related in pairs (RELATED).  Times the program at message level 0 with
# --form on the list alone and on the list with the links, taking turns
# round after round, and prints the best processor and elapsed time of each
# and their ratio.  Aim: with links at most 1.2 times without.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/.." && pwd)"
quindle="${1:-$repo/build/quindle}"
if [[ ! -x "$quindle" ]]; then
    echo "links.sh: no program at $quindle (build it with scripts/build.sh, or name it)" >&2
    exit 2
fi
rounds=${BENCH_ROUNDS:-5}

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

source "$here/lists.sh" # generate LINES NAMES
source "$here/timing.sh" # measure, keep_best, peak_kib

echo "Generating the lists ..."
generate 1000000 100000 >"$work/names.tsv"
# The names as the generator writes them (in their first letter case).
awk 'BEGIN {
    split("Alder Birch Cedar Dogwood Elm Fir Ginkgo Hazel Ivy Juniper", first, " ")
    split("Brook Field Glen Hill Marsh Meadow Ridge Stone Vale Wood", last, " ")
    for (n = 0; n < 40000; n += 2) {
        a = first[n % 10 + 1] " " last[int(n / 10) % 10 + 1] " " int(n / 100)
        m = n + 1
        b = first[m % 10 + 1] " " last[int(m / 10) % 10 + 1] " " int(m / 100)
        printf "%s\t%s\t%s\n", a, (n < 20000 ? "SAME AS" : "RELATED"), b
    }
}' >"$work/links.tsv"

echo "Timing --form on $(wc -l <"$work/names.tsv") lines over 100,000 names (best of $rounds rounds) ..."
t_plain="" t_links=""
for ((round = 0; round < rounds; round++)); do
    keep_best t_plain "$(measure "$quindle" --form -o "$work/report.txt" "$work/names.tsv")"
    keep_best t_links "$(measure "$quindle" --form -o "$work/report.txt" "$work/names.tsv" "$work/links.tsv")"
done
"$quindle" --form -o "$work/report.txt" "$work/names.tsv" "$work/links.tsv" >/dev/null 2>&1 || true
if ! grep -q "20000 names linked to another" "$work/report.txt"; then
    echo "links.sh: the program did not take the link lines" >&2
    exit 1
fi

read -r e_plain c_plain <<<"$t_plain"
read -r e_links c_links <<<"$t_links"
printf '%-28s %10s %10s\n' "" "cpu s" "elapsed s"
printf '%-28s %10s %10s\n' "--form" "$c_plain" "$e_plain"
printf '%-28s %10s %10s\n' "--form with 20,000 links" "$c_links" "$e_links"
awk -v a="$c_links" -v b="$c_plain" -v c="$e_links" -v d="$e_plain" \
    'BEGIN { printf "ratio with/without links: cpu %.3f, elapsed %.3f (aim: at most 1.2)\n", a / b, c / d }'
