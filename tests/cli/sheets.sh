#!/usr/bin/env bash
# Spreadsheet lists through the real binary, on workbooks that a
# spreadsheet program saved (tests/fixtures/sheets, made by its make.sh):
# the example lists as .xlsx and as .ods give the report of the .tsv lists
# but for the lists' names and the places of the messages; --sheet chooses
# a sheet by name, and one that is not there leaves that list unread with
# the sheets there are named; dates in the 1900 and the 1904 systems,
# shared strings, a formula's value, an empty row and a cell of two lines
# are read as the workbook holds them.  (Damaged and hostile workbooks are
# among the hostile inputs.)
#
# Also run against a sanitizer build of the binary (scripts/test.sh).
set -u
fixtures=$(realpath "$(dirname "$0")/../fixtures/sheets")
examples=$(realpath "$(dirname "$0")/../../examples")
source "$(dirname "$0")/lib.bash"
cli_setup "$1"
cp "$fixtures"/*.xlsx "$fixtures"/*.ods "$examples/roles.tsv" "$examples/donations.tsv" .

# The examples: the same report, standard output and exit status as the
# tab-separated lists once "LIST, sheet SHEET, row N" reads "LIST:N" and the
# lists' names end in .tsv.  Each kind runs in a folder of its own, with
# report.txt as its report.
expect_examples_as_tsv xlsx ods

# The second sheet by name (in any letter case), in each workbook: every
# gift of it at its row, whatever the date system; the first sheet without
# --sheet.  Rows: 1 captions, 2 Ada, 3 empty, 4 Bob 12.345, 5 Carol (a
# formula), 6 Dee (date and amount typed as text), 7 "Eve" and "Twoline" in
# one cell.
for workbook in gifts.xlsx gifts1904.xlsx gifts.ods; do
  name=${workbook%.*}-${workbook##*.}
  run "$name" -d 2 -r 2021 --sheet=gifts -o "$name.txt" "$workbook"
  expect_status "$name" 0
  expect_line "$name" txt "$work/$workbook, sheet Gifts, row 1 Date field on first line 'Gift Date' is probably a header"
  expect_line "$name" txt "!        5 funding amounts seen"
  expect_line "$name" txt "!        7 lines read"
  for donor in "Ada Lovelace donated \$1250.00" "Bob Builder donated \$12.35" "Carol Formula donated \$50.00" \
    "Dee Typed donated \$1000.00" "Eve Twoline donated -\$5.00"; do
    grep -aqF "$donor " "$name.txt" || fail "$name: no '$donor'"
  done
  # Ada in 2020, the others in 2021, in either date system.
  grep -aqE '^!   2020 +[0-9.]+% +\$1250\.00 ' "$name.txt" || fail "$name: 2020 is not \$1250.00"
  grep -aqE '^!   2021 +[0-9.]+% +\$1057\.35 ' "$name.txt" || fail "$name: 2021 is not \$1057.35"
  run "$name-first" -d 2 -o "$name-first.txt" "$workbook"
  expect_line "$name-first" txt "!        1 lines read"
  expect_no "$name-first" txt "Ada Lovelace"
done

# A sheet that is not there: an arguments issue naming the sheets there
# are, that list unread and the others read.
run nosheet --sheet=Donations -o nosheet.txt gifts.xlsx roles.tsv
expect_status nosheet 1
expect_line nosheet txt \
  "! Argument-Issue: Sheet Donations of --sheet is not among the sheets of $work/gifts.xlsx (Summary, Gifts); the list is not read"
expect_line nosheet txt "!        18 funding source names associated with a keyword (type of source)"
expect_no nosheet txt "funding amounts seen"

cli_finish sheets
