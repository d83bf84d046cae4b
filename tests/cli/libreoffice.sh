#!/usr/bin/env bash
# The worksheet's workbook in LibreOffice Calc, headless (installed by
# scripts/install-libreoffice.sh; without it the test is skipped): each
# workbook written with --xlsx is stripped of the results cached with its
# formulas, so that every figure LibreOffice exports is one it computed
# from the formulas, and each Part's sheet, exported as CSV, must hold the
# lines of the --csv file of the same run: the same numbers and captions,
# every amount to the cent (or the whole dollar), every percentage to the
# hundredth, every box as checked.  Runs: dollars and cents with a first
# year; whole dollars in a fiscal year; Part III alone within the first
# five years, where the form stops at its box; Part II alone, a year
# earlier; line 1h given, 2% of it above $5,000 and not a whole cent.
# Then small lists of tests/fixtures/cli at the edges of the formulas:
# public support exactly a third of the support, in cents, five years
# after the first year, with nothing in last year's window
# (book_boundary.tsv); the first name over the line 5 limit that truncates
# to the cent, a payer over line 7b's limit in one year (book_limits.tsv),
# and the same list two years earlier, where neither this year nor last
# year has any support to test;
# box 16b checked, so the special rule of Schedule B (book_16b.tsv).
# The Schedule B sheet, exported the same way, must list the contributors
# of the --scheduleB file of the run, figure for figure, under the
# threshold and the 2% of line 1h that the report (with --form) says; a run
# that lists nobody has no such sheet.
#
# Then the round trip: the example lists saved by LibreOffice as .xlsx and
# .ods are read back into the report of the tab-separated lists.
#
# Not run again against the sanitizer build: the core tests write the
# workbook under the sanitizers.
set -u
command -v soffice >/dev/null || { echo "libreoffice: soffice not installed; skipped"; exit 77; }
examples=$(realpath "$(dirname "$0")/../../examples")
fixtures=$(realpath "$(dirname "$0")/../fixtures/cli")
source "$(dirname "$0")/lib.bash"
cli_setup "$1"
cp "$examples/roles.tsv" "$examples/donations.tsv" "$examples/persons.tsv" "$fixtures"/book_*.tsv .

# A profile of its own that recalculates every workbook it loads.
mkdir -p profile/user
cat >profile/user/registrymodifications.xcu <<'XCU'
<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="ODFRecalcMode" oor:op="fuse"><value>0</value></prop></item>
</oor:items>
XCU
# office ARGS...: LibreOffice headless on that profile.
office() { HOME="$work" soffice -env:UserInstallation="file://$work/profile" --headless "$@" >office.log 2>&1; }

declare -A runs=(
  [cents]="-r 2022 --firstYear=2015"
  [whole]="-r 2022 --wholeDollars --fiscalStart=7"
  [first]="-r 2022 --firstYear=2019 --part=III"
  [partii]="-r 2021 --part=II"
  [persons]="-r 2025 persons.tsv" # spellings joined and names related: one limit for each group
  [given]="-r 2022 --contributions=300000.01"
  [boundary]="-r 2021 --firstYear=2016"
  [limits]="-r 2025"
  [nosupport]="-r 2023"
  [sixteenb]="-r 2025 --contributions=300000.01"
)
# The lists of a run: the examples unless named here.
declare -A lists=([boundary]=book_boundary.tsv [limits]=book_limits.tsv [nosupport]=book_limits.tsv
  [sixteenb]=book_16b.tsv)
mkdir stripped recalculated
for name in "${!runs[@]}"; do
  # shellcheck disable=SC2086 # the options are words
  run "$name" ${runs[$name]} --form -o "$name.txt" --csv="$name.csv" --xlsx="$name.xlsx" --scheduleB="$name-b.csv" \
    ${lists[$name]:-roles.tsv donations.tsv}
  expect_status "$name" 0
  mkdir "parts-$name"
  (cd "parts-$name" && unzip -q "../$name.xlsx" && sed -i 's#</f><v>[^<]*</v>#</f>#g' xl/worksheets/*.xml &&
    zip -q -r "../stripped/$name.xlsx" .) || fail "$name: workbook not stripped"
done
office --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,false,false,false,false,-1' \
  --outdir recalculated stripped/*.xlsx || { fail "LibreOffice did not convert"; cat office.log; }

# The awk function split_csv(LINE, FIELD): the fields of a CSV record into
# FIELD[1..n], n returned.
split_csv='
    function split_csv(line, field,   n, i, c, quoted, cell) {
      n = 0; cell = ""; quoted = 0
      for (i = 1; i <= length(line); i++) {
        c = substr(line, i, 1)
        if (quoted) {
          if (c != "\"") cell = cell c
          else if (substr(line, i + 1, 1) == "\"") { cell = cell c; i++ }
          else quoted = 0
        } else if (c == "\"") quoted = 1
        else if (c == ",") { field[++n] = cell; cell = "" }
        else cell = cell c
      }
      field[++n] = cell
      return n
    }
'

# compare PART OURS.csv SHEET.csv: the Part's lines of our CSV file against
# the rows of its sheet from the row of years on; prints each difference.
compare() {
  LC_ALL=C awk -v part="$1" "$split_csv"'
    function hundredths(x) { return x < 0 ? -int(-x * 100 + 0.5) : int(x * 100 + 0.5) }
    function differ(where, want, got) { print where ": ours \"" want "\", LibreOffice \"" got "\""; bad++ }
    { sub(/\r$/, "") }
    FNR == NR { split_csv($0, f); if (f[1] == part) { lines++; for (i = 1; i <= 9; i++) ours[lines, i] = f[i] }; next }
    FNR >= 5 && seen < lines {
      split_csv($0, g); seen++
      number = ours[seen, 2]
      if (g[1] != (number == "year" ? "" : number) || g[2] != ours[seen, 3])
        differ("row " FNR, number " " ours[seen, 3], g[1] " " g[2])
      for (c = 1; c <= 6; c++) {
        want = ours[seen, c + 3]; got = g[c + 2]; where = "line " number " column " c
        if (want == "" || want == "X" || got == "") { if (got != want) differ(where, want, got) }
        else if (got ~ /%$/) { if (hundredths(substr(got, 1, length(got) - 1)) != hundredths(want)) differ(where, want, got) }
        else if (got - want > 0.005 || want - got > 0.005) differ(where, want, got)
      }
    }
    END { if (seen != lines || lines == 0) { print seen " of " lines " lines of Part " part " found"; bad++ }; exit bad > 0 }
  ' "$2" "$3"
}

for name in "${!runs[@]}"; do
  for part in II III; do
    [ "$name" = first ] && [ "$part" = II ] && continue
    [ "$name" = partii ] && [ "$part" = III ] && continue
    sheet="recalculated/$name-Part $part.csv"
    compare "$part" "$name.csv" "$sheet" >"$name-$part.diff" || {
      fail "$name: Part $part as LibreOffice recalculates it differs from the CSV file"
      head -n 10 "$name-$part.diff"
    }
  done
done
# compare_b OURS.csv SHEET.csv THRESHOLD TWO-PERCENT: our contributors
# against the rows of the Schedule B sheet from row 10 on, and its threshold
# and 2% of line 1h (rows 6 and 4) against the report's; prints each
# difference.
compare_b() {
  LC_ALL=C awk -v threshold="$3" -v twopercent="$4" "$split_csv"'
    function differ(where, want, got) { print where ": ours \"" want "\", LibreOffice \"" got "\""; bad++ }
    function apart(a, b) { return a - b > 0.005 || b - a > 0.005 }
    { sub(/\r$/, "") }
    FNR == NR { if (FNR > 1) { split_csv($0, f); listed++; for (i = 1; i <= 3; i++) ours[listed, i] = f[i] }; next }
    { split_csv($0, g) }
    FNR == 4 && twopercent != "" && apart(g[3], twopercent) { differ("2% of line 1h", twopercent, g[3]) }
    FNR == 6 && apart(g[3], threshold) { differ("threshold", threshold, g[3]) }
    FNR == 7 && g[3] != "Yes" { differ("Schedule B required", "Yes", g[3]) }
    FNR >= 10 && seen < listed {
      seen++
      if (g[1] != ours[seen, 1] || g[2] != ours[seen, 2] || apart(g[3], ours[seen, 3]))
        differ("contributor " seen, ours[seen, 1] " " ours[seen, 2] " " ours[seen, 3], g[1] " " g[2] " " g[3])
    }
    END { if (seen != listed || listed == 0) { print seen " of " listed " contributors found"; bad++ }; exit bad > 0 }
  ' "$1" "$2"
}

# report_figure NAME PATTERN: the dollar figure before PATTERN in the rule's
# line of the report's Schedule B block, without its commas.
report_figure() {
  sed -n '/^! Schedule B /,/^!$/{/ rule: /p}' "$1.txt" | sed -n "s/.*\\\$\([0-9,.]*\)$2.*/\1/p" | head -n 1 | tr -d ,
}

listing=0
for name in "${!runs[@]}"; do
  sheet="recalculated/$name-Schedule B.csv"
  if [ "$(wc -l <"$name-b.csv")" -le 1 ]; then
    [ -e "$sheet" ] && fail "$name: a Schedule B sheet though nobody is listed"
    continue
  fi
  listing=$((listing + 1))
  compare_b "$name-b.csv" "$sheet" "$(report_figure "$name" ' or more')" "$(report_figure "$name" ' here')" \
    >"$name-b.diff" || {
    fail "$name: Schedule B as LibreOffice recalculates it differs from the --scheduleB file and the report"
    head -n 10 "$name-b.diff"
  }
done
[ "$listing" -gt 0 ] || fail "no run lists a Schedule B contributor"

[ -e "recalculated/first-Part II.csv" ] && fail "first: a sheet of Part II though Part III alone is filed"
[ -e "recalculated/partii-Part III.csv" ] && fail "partii: a sheet of Part III though Part II alone is filed"

# The round trip: the examples as a treasurer saves them, read back.
for format in xlsx ods; do
  office --infilter="CSV:9,34,76,1,1/2/2/3/3/10/4/2" --convert-to "$format" roles.tsv donations.tsv ||
    fail "LibreOffice did not save the examples as .$format"
done
expect_examples_as_tsv xlsx ods

cli_finish libreoffice
