#!/usr/bin/env bash
# The worksheet section with the trend over the final years and the headroom
# search for one large gift, in cents and in whole dollars, against the
# analysis without it, side by side in one run: on the example lists and on
# donor tables of 512 names over seven years and over 1970 to 2155 (the
# longest trend that lists can fill).  Prints the best of ROUNDS analyses of
# each, their ratios and, for the full tables, the worksheet's cost per 1,000
# names.  Aim: a run on the examples with the worksheet well under a second,
# in cents or in whole dollars.
#
#   bench/worksheet.sh [ROUNDS]            (default 5)
#
# BUILD_DIR (default build) is configured and the benchmark program built in it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
rounds=${1:-5}
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j2 --target worksheet_bench >/dev/null
"$build/worksheet_bench" examples "$rounds"
