#!/usr/bin/env bash
# Loading a donation list of 10,000 lines into a viewer: reading, decoding,
# classifying every line into the donor table and colouring it, against the
# toolkit's plain load of the same file into the same kind of text panel
# (wxTextCtrl::LoadFile), side by side in one run on a virtual screen.
# Prints the best of ROUNDS rounds of each and their ratio (target: 3 or less).
#
#   bench/viewer.sh [ROUNDS]            (default 5)
#
# BUILD_DIR (default build) is configured and the window driver built in it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
rounds=${1:-5}
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j2 --target window_driver >/dev/null

list=$(mktemp --suffix=.tsv)
trap 'rm -f "$list"' EXIT
# A year-end export: a header, a comment per month, 40 bound names, and
# funding lines of 300 donors with memos, plus the odd malformed line.
awk 'BEGIN {
  print "Name\tDate\tAmount\tMemo"
  split("Government Charity DAF Officer Director Trustee Family Revenue Investment SALES", kinds, " ")
  for (i = 1; i <= 40; i++) printf "Source %d\t%s\n", i, kinds[(i % 10) + 1]
  n = 41
  while (n < 10000) {
    if (n % 500 == 0) { printf "! ---- batch %d ----\n", n / 500; n++; continue }
    if (n % 997 == 0) { printf "Donor %d\t13/45/2021\t$10.00\n", n % 300; n++; continue }
    year = 2019 + (n % 6); month = 1 + (n % 12); day = 1 + (n % 28)
    printf "Donor %d\t%d/%d/%d\t$%d.%02d\tmemo for gift %d\n", n % 300, month, day, year, 10 + (n * 37) % 5000, n % 100, n
    n++
  }
}' > "$list"
echo "list: $(wc -l < "$list") lines, $(wc -c < "$list") bytes"
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tests/window/window_driver" bench "$list" "$rounds"
