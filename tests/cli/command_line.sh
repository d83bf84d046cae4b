#!/usr/bin/env bash
# The command line of the real binary, run without a display: help, version,
# message level, final year, report and input file names, exit statuses.
set -u
fixtures=$(realpath "$(dirname "$0")/../fixtures/cli")
source "$(dirname "$0")/lib.bash"
cli_setup "$1"

cp "$fixtures/small.tsv" "$fixtures/roles.tsv" .

# -h with any other arguments shows only the usage text; nothing is read or written.
run help -h -v -d 3 -o help-report.txt small.tsv
expect_status help 0
grep -q '^Usage: ' help.out || fail "help: no usage text on stdout"
grep -q -- '--finalYear' help.out || fail "help: usage lacks --finalYear"
grep -q -- '--columns' help.out || fail "help: usage lacks --columns"
[ ! -e help-report.txt ] || fail "help: a report file was created"
expect_no help out "Reading a list"

# -v with input files and -o shows only the version line.
run version -v -o version-report.txt small.tsv
expect_status version 0
grep -qE '^QUINDLE, .* Version 2\.00, [A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4}$' version.out ||
  fail "version: bad version line: $(cat version.out)"
[ "$(wc -l <version.out)" = 1 ] || fail "version: more than the version line"
[ ! -e version-report.txt ] || fail "version: a report file was created"

# A parse error shows the error and the usage text, and exits 2.
run bogus --bogus small.tsv
expect_status bogus 2
grep -q 'bogus' bogus.err || fail "bogus: the parser's error is not shown"
grep -q '^Usage: ' bogus.err || fail "bogus: no usage text after the error"
run badyear -r nineteen -o x.txt
expect_status badyear 2
[ ! -e x.txt ] || fail "badyear: a report file was created"

# A refused message level: usage with three added lines, the level on
# stdout, and the run goes on at level 0 (it is reported as a failure).
for level in 7 -1; do
  if [ "$level" = 7 ]; then run "level$level" -d 7 -o "level$level.txt" small.tsv
  else run "level$level" --debug=-1 -o "level$level.txt" small.tsv; fi
  name="level$level"
  expect_status "$name" 1
  grep -B 3 -xF "Debug/verbosity level = $level" "$name.out" | head -n 3 >"$name.tail"
  printf ' \nIllegal value for -d or --debug switch\n    0-4 expected\n' | cmp -s - "$name.tail" ||
    fail "$name: usage does not end with the three added lines"
  expect_line "$name" out "Debug/verbosity level = $level"
  grep -q 'Form 990 report is for year' "$name.txt" || fail "$name: the run did not go on"
  expect_no "$name" out "Messages useful for explaining"
done

# --columns names the name, date and amount columns of the lists by their
# captions; the list says which it took.  A value that names no three
# columns is an argument issue: the run goes on without it and fails.
printf 'When,Supporter,Gift\n2021-01-05,"Lee, Ann",12.5\n' >export.csv
run columns --columns='Supporter,When,Gift' -o columns.txt export.csv
expect_status columns 0
expect_line columns txt "$work/export.csv:1 Taking the name from column 2 (Supporter), the date from column 1 (When) and the amount from column 3 (Gift); other columns are ignored"
expect_line columns txt "! Total of all years \$12.50"
run columnsbad --columns=Supporter,When -o columnsbad.txt small.tsv
expect_status columnsbad 1
expect_line columnsbad txt "! Argument-Issue: --columns needs the name, date and amount columns, by caption or by number: Supporter,When"
grep -q 'Form 990 report is for year' columnsbad.txt || fail "columnsbad: the run did not go on"

# -r: the explicit year is announced and used.
run year -r 2021 -o year.txt small.tsv
expect_status year 0
expect_line year out "Explicit Final year 2021"
grep -q 'Form 990 report is for year 2021' year.txt || fail "year: report is not for 2021"

# A relative output name is shown and used as an absolute normalised path;
# the report file starts with the version banner.
mkdir sub
run relative -o ./sub/../rel.txt small.tsv
expect_status relative 0
expect_line relative out "! Writing result to = $work/rel.txt"
[ "$(head -n 1 rel.txt)" = "! QUINDLE 2(4)-11" ] || fail "relative: banner's first line is '$(head -n 1 rel.txt)'"
grep -qF "From $work/small.tsv" rel.txt || fail "relative: input path not absolute in the report"

# Two input files, the first missing: one arguments error, the second is
# read, the analysis runs, and the run reports failure.
run missing -o missing.txt nothere.tsv small.tsv
expect_status missing 1
grep -qxF "! Argument-Issue: Open donation list file failed for: $work/nothere.tsv" missing.txt ||
  fail "missing: no arguments error for the missing file"
grep -qF "From $work/small.tsv" missing.txt || fail "missing: the second file was not read"
grep -q 'FORM 990 INFORMATION Part II' missing.txt || fail "missing: no analysis"

# Only input files, no -o: everything goes to standard output.
run stdoutonly roles.tsv small.tsv
expect_status stdoutonly 0
grep -q 'FORM 990 INFORMATION Part II' stdoutonly.out || fail "stdoutonly: report not on stdout"

# A report file that is one of the run's donation lists is refused, under
# any spelling, so the list is never emptied.
cp small.tsv keep.tsv
ln -s keep.tsv link.tsv
for spelling in keep.tsv "$work/keep.tsv" ./sub/../keep.tsv link.tsv; do
  run same -o "$spelling" keep.tsv
  expect_status same 1
  cmp -s keep.tsv small.tsv || { fail "same ($spelling): the donation list was changed"; cp small.tsv keep.tsv; }
  grep -q 'Argument-Issue: Report file .* is also a donation list' same.out || fail "same ($spelling): not refused"
  grep -q 'FORM 990 INFORMATION Part II' same.out || fail "same ($spelling): the run did not go on"
done

# A folder named as an input file is refused like a missing file.
run folder -o folder.txt sub
expect_status folder 1
grep -qF "Open donation list file failed for: $work/sub" folder.txt || fail "folder: not refused"

# Names that are not ASCII, in UTF-8 and in Latin-1, are used as given.
cp small.tsv "café.tsv"
cp small.tsv $'caf\xe9.tsv'
run utf8names -o "rapport-é.txt" "café.tsv" $'caf\xe9.tsv'
expect_status utf8names 0
expect_line utf8names out "! Writing result to = $work/rapport-é.txt"
[ -s "rapport-é.txt" ] || fail "utf8names: no report file under its own name"
grep -qF "From $work/café.tsv" "rapport-é.txt" || fail "utf8names: the UTF-8 list was not read"
grep -qF "From $work/caf"$'\xe9'".tsv" "rapport-é.txt" || fail "utf8names: the Latin-1 list was not read"
cmp -s "café.tsv" small.tsv || fail "utf8names: a list was changed"

# ---- the Schedule A worksheet ----

for option in --form --csv --xlsx --firstYear --fiscalStart --part --wholeDollars; do
  grep -q -- "  $option=\?" help.out || fail "help: usage lacks $option"
done

# --form adds the worksheet before the closing counts; --csv writes its grid
# with or without it, for the final year taken from the lists (2021).
run form --form --csv=form.csv -o form.txt roles.tsv small.tsv
expect_status form 0
expect_line form txt "! SCHEDULE A WORKSHEET: Part II and Part III by the rules of the IRS instructions"
[ "$(head -n 1 form.csv)" = $'part,line,label,a,b,c,d,e,f\r' ] || fail "form: CSV header is '$(head -n 1 form.csv)'"
grep -qxF $'II,year,Calendar year,2017,2018,2019,2020,2021,\r' form.csv || fail "form: CSV years are not 2017 to 2021"
grep -qxF $'II,14,Public support percentage,,,,,,4.00\r' form.csv || fail "form: CSV line 14 is not 4.00 (2% of 1,750 is 35: 70 of public support)"
run csvonly --csv=csvonly.csv -o csvonly.txt roles.tsv small.tsv
expect_status csvonly 0
cmp -s csvonly.csv form.csv || fail "csvonly: the CSV differs from the one written with --form"
run plain -o plain.txt roles.tsv small.tsv
cmp -s csvonly.txt plain.txt || fail "csvonly: the report differs from the one of a run without --csv"
# --xlsx writes the workbook (a zip archive), the report unchanged.
run xlsxonly --xlsx=only.xlsx -o xlsxonly.txt roles.tsv small.tsv
expect_status xlsxonly 0
cmp -s xlsxonly.txt plain.txt || fail "xlsxonly: the report differs from the one of a run without --xlsx"
[ "$(head -c 2 only.xlsx)" = PK ] || fail "xlsxonly: the workbook is no zip archive"
# A CSV file alone is an output file: a batch run, not the window.
run csvalone --csv=alone.csv
expect_status csvalone 0
grep -q 'No donations at all' csvalone.out || fail "csvalone: no batch run"
[ -s alone.csv ] || fail "csvalone: no CSV file"

# Refused values of the worksheet options: an arguments error naming the
# value, the run goes on without it (calendar years, no first year), and
# the exit status is 1.  small.tsv has amounts in 2020 and 2021.
bad=(
  "--fiscalStart=0|The month 0 given with --fiscalStart is not one of 1 to 12; tax years begin in month 1"
  "--fiscalStart=13|The month 13 given with --fiscalStart is not one of 1 to 12; tax years begin in month 1"
  "--fiscalStart=4294967297|The month 4294967297 given with --fiscalStart is not one of 1 to 12; tax years begin in month 1"
  "--firstYear=0|The first year 0 given with --firstYear is not a year; it is taken as not given"
  "--firstYear=-1|The first year -1 given with --firstYear is not a year; it is taken as not given"
  "--firstYear=2022|The first year 2022 comes after the final year 2021; the worksheet takes it as not given"
  "-r 2020 --firstYear=2021|The first year 2021 comes after the final year 2020; the worksheet takes it as not given"
  "--part=IV|The Part \"IV\" given with --part is not II or III; the worksheet holds both Parts"
  "--part=|The Part \"\" given with --part is not II or III; the worksheet holds both Parts"
)
for case in "${bad[@]}"; do
  IFS='|' read -r options message <<<"$case"
  # shellcheck disable=SC2086 # the options are words
  run bad --form $options -o bad.txt small.tsv
  expect_status bad 1
  grep -qxF "! Argument-Issue: $message" bad.txt || fail "bad ($options): no '$message'"
  expect_line bad txt "! The first year as a section 501(c)(3) organization is not given: boxes 13 and 14 are left unchecked."
  grep -qE '^!   2020 +[0-9.]+% +\$1250\.00 ' bad.txt || fail "bad ($options): 2020 is not a calendar year"
done
# A first year that fits: no note that it is missing, and the lists begin
# after it.
run firstyear --form --firstYear=2019 --fiscalStart=1 -o firstyear.txt small.tsv
expect_status firstyear 0
expect_line firstyear txt "! The lists begin in 2020, after the first year 2019: substantial contributors of the years before may be missed."

cli_finish "command line"
