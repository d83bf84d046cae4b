#!/usr/bin/env bash
# The picture of the worksheet's workbook in LibreOffice for the README,
# docs/workbook.png: the example lists' worksheet in whole dollars written
# with --xlsx, printed by LibreOffice Calc headless (its first sheet, Part
# II, recalculated as LibreOffice lays it out on the page) and the page
# turned into an image (its blank margins cut off).  Needs LibreOffice (scripts/install-libreoffice.sh)
# and pdftoppm (Debian's poppler-utils).
#
#   scripts/workbook-picture.sh
#
# BUILD_DIR (default build) is configured and quindle built in it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j2 --target quindle >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/quindle" --wholeDollars --xlsx="$work/worksheet.xlsx" -o "$work/report.txt" \
  examples/roles.tsv examples/donations.tsv >/dev/null
HOME=$work soffice -env:UserInstallation="file://$work/profile" --headless --convert-to pdf --outdir "$work" \
  "$work/worksheet.xlsx" >/dev/null 2>&1
pdftoppm -png -r 110 -f 1 -l 1 -x 40 -y 60 -W 1130 -H 440 -singlefile "$work/worksheet.pdf" "$work/page"
mkdir -p docs
cp "$work/page.png" docs/workbook.png
echo "docs/workbook.png updated"
