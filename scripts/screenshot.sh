#!/usr/bin/env bash
# Pictures of the window application on a virtual screen (Xvfb): the main
# window after reading the example lists and calculating, the viewer of the
# donation list, and both together, which becomes docs/screenshot.png; then,
# in a run of its own, the Support Trend chart of the same lists, which
# becomes docs/chart.png.
#
#   scripts/screenshot.sh [OUTDIR]      (default: BUILD_DIR/screenshots)
#
# BUILD_DIR (default build) is configured and the window driver built in it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
out=${1:-$build/screenshots}
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j2 --target window_driver >/dev/null
mkdir -p "$out" docs
# The lists are read from a folder of their own, as a treasurer would keep
# them, so that the pictures show no path of the build machine.
lists="${TMPDIR:-/tmp}/Willowbend Arts Collective"
mkdir -p "$lists"
trap 'rm -rf "$lists"' EXIT
cp examples/roles.tsv examples/donations.tsv "$lists/"
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tests/window/window_driver" screenshot "$out" \
  "$lists/roles.tsv" "$lists/donations.tsv"
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tests/window/window_driver" chart "$out" \
  "$lists/roles.tsv" "$lists/donations.tsv"
cp "$out/window.png" docs/screenshot.png
cp "$out/chart.png" docs/chart.png
echo "docs/screenshot.png and docs/chart.png updated from $out"
