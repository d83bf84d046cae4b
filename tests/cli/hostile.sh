#!/usr/bin/env bash
# Hostile input through the real binary: files that are not donation lists
# at all, lines and tables beyond every limit, refused dates and years,
# input and report names that cannot be used, and final years outside the
# table.  Every run must end normally with its closing counts (or, where the
# report file cannot be written, on standard output), with the exit status
# that its messages call for, without a sanitizer report, and without
# touching any donation list.
#
# Also run against a sanitizer build of the binary (scripts/test.sh).
set -u
source "$(dirname "$0")/lib.bash"
cli_setup "$1"
export TZ=UTC # dates before 1970 are refused by the calendar conversion

# batch NAME STATUS ARGS...: a batch run with report NAME.txt and the exit
# status STATUS; the report must close with the error count.
batch() {
  local name=$1 status=$2; shift 2
  run "$name" -o "$name.txt" "$@"
  expect_status "$name" "$status"
  expect_closing "$name" txt
}
# The line that closes every analysis; status 0 goes with "No errors.".
expect_closing() {
  local last
  last=$(tail -n 1 "$1.$2")
  case "$last" in
    "! INFO: No errors.") [ "$(cat "$1.status")" = 0 ] || grep -q '^! Argument-Issue:' "$1.$2" ||
      fail "$1: no errors, yet exit status $(cat "$1.status")" ;;
    "! INFO: "*" Error reading and reporting on donation list(s).") ;;
    "! INFO: "*" Errors reading and reporting on donation list(s).") ;;
    *) fail "$1: the $2 does not close with the error count: '$last'" ;;
  esac
}

# ---- files that are not donation lists ----

# An empty file: only the count of lines, then an analysis of nothing.
: >empty.tsv
batch empty 0 empty.tsv
expect_line empty txt "!        0 lines read"
expect_line empty txt "! No donations at all"

# NUL bytes and random bytes (a fixed sequence), as a tab-separated list and
# as comma-separated values: read to the end and analysed, whatever the
# lines say; a line that holds a NUL byte is refused.
head -c 4096 /dev/zero >zeros.tsv
LC_ALL=C awk 'BEGIN { s = 4242; for (i = 0; i < 65536; i++) { s = (s * 75 + 74) % 65537; printf "%c", s % 256 } }' \
  >random.bin
cp random.bin random.csv
for file in zeros.tsv random.bin random.csv; do
  name=${file%.*}${file##*.}
  run "$name" -o "$name.txt" "$file"
  expect_closing "$name" txt
  grep -aqE '^!        [0-9]+ lines read$' "$name.txt" || fail "$name: the file was not read to its end"
  expect_status "$name" 1
done
expect_line zerostsv txt "$work/zeros.tsv:1 Line holds a NUL byte at character 1; the line is not read"

# Lists saved as UTF-16 with a byte-order mark, in either byte order, read as
# the same list in UTF-8; an odd last byte is no character, a code unit that
# is half a character neither, and the rest is read.
printf 'Name\tDate\tAmount\nAda Lovelace\t12/25/2020\t$1,250.00\nCity Arts Council\tGovernment\n' >list.tsv
printf 'Name,Date,Amount\n"Lovelace, Ada",12/25/2020,"$1,250.00"\n' >list.csv
{ printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE list.tsv; } >utf16le.tsv
{ printf '\xfe\xff'; iconv -f UTF-8 -t UTF-16BE list.tsv; } >utf16be.tsv
{ printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE list.csv; } >utf16le.csv
{ cat utf16le.tsv; printf 'x'; } >utf16odd.tsv
{ cat utf16le.tsv; printf '\x00\xd8'; printf 'B\tGovernment\n' | iconv -f UTF-8 -t UTF-16LE; } >utf16half.tsv
for file in utf16le.tsv utf16be.tsv utf16le.csv utf16odd.tsv utf16half.tsv; do
  name=${file%.*}${file##*.}
  status=0; [ "$name" = utf16oddtsv ] && status=1
  batch "$name" "$status" "$file"
  expect_line "$name" txt "!        1 funding amounts seen"
  expect_line "$name" txt "! Total of all years \$1250.00"
done
expect_line utf16letsv txt "!        1 funding source names associated with a keyword (type of source)"
expect_line utf16halftsv txt "!        2 funding source names associated with a keyword (type of source)"
expect_line utf16halftsv txt "!        4 lines read"
expect_line utf16oddtsv txt "$work/utf16odd.tsv:4 Name field $(printf '\xef\xbf\xbd') with no other fields on line: $(printf '\xef\xbf\xbd')"

# A single line of 10 MB: one line, classified on its first 510 characters
# (refused for want of a tab) and the rest of it skipped with a warning.
head -c 10485760 /dev/zero | tr '\0' x >longline.tsv
batch longline 1 longline.tsv
expect_line longline txt "!        1 lines read"
expect_line longline txt "$work/longline.tsv:1 Expected fields not found in the first 150 characters of the input line."
expect_line longline txt "$work/longline.tsv:1 Line is longer than 510 characters; the rest of it is ignored"
expect_line longline txt "! INFO: 1 Error reading and reporting on donation list(s)."

# Lines whose bytes are not what they seem: a NUL byte inside an amount
# refuses the line (never a cut amount credited), a memo that takes a line
# past 510 characters is ignored with the rest of the line (never read as a
# line of its own), and a line of 510 characters is read whole.
memo=$(head -c 500 /dev/zero | tr '\0' n)
{
  printf 'Ada\t1/1/2021\t12\x0034.00\n'                          # line 1
  printf 'Ann Lee\t1/5/2021\t$10.00\t%s\t2/1/2021\t$99.00\n' "$memo" # line 2
  printf 'Bob\t1/1/2021\t5\t%s\n' "$(head -c 494 /dev/zero | tr '\0' m)" # line 3: 510 characters
  printf 'Bob\t1/1/2021\t7\n'                                    # line 4
} >oddbytes.tsv
batch oddbytes 1 oddbytes.tsv
expect_line oddbytes txt "$work/oddbytes.tsv:1 Line holds a NUL byte at character 16; the line is not read"
expect_line oddbytes txt "$work/oddbytes.tsv:2 Line is longer than 510 characters; the rest of it is ignored"
expect_no oddbytes txt "oddbytes.tsv:3 "
expect_no oddbytes txt "nnnnnnnnnnnnn"
expect_line oddbytes txt "!        4 lines read"
expect_line oddbytes txt "! Total of all years \$22.00"
expect_line oddbytes txt "! INFO: 1 Error reading and reporting on donation list(s)."

# Lines ended by a carriage return alone (as some older exports save them)
# are lines like any other: none of their records is lost.  Lines ended by
# a carriage return and a line feed read the same.
printf 'Ada Lovelace\t1/1/2020\t5\rBob Builder\t1/1/2020\t7\rCarol\tOfficer\rCarol\t1/1/2020\t100\r' >cr.tsv
printf 'Ada Lovelace\t1/1/2020\t5\r\nBob Builder\t1/1/2020\t7\r\nCarol\tOfficer\r\nCarol\t1/1/2020\t100\r\n' >crlf.tsv
for name in cr crlf; do
  batch "$name" 0 -d 1 "$name.tsv"
  expect_line "$name" txt "!        1 funding source names associated with a keyword (type of source)"
  expect_line "$name" txt "!        3 funding amounts seen"
  expect_line "$name" txt "!        4 lines read"
  expect_line "$name" txt "! Total of all years \$112.00"
  grep -aq '^!    Carol is a OFFICER ' "$name.txt" || fail "$name: Carol is not bound as an officer"
done

# Format directives in names, fields and the file name are text like any
# other: shown as written, never interpreted.
printf '%%s%%n%%x\tGovernment\n%%s%%n%%x\t12/25/2020\t100\n%%d%%n\t%%s%%n\t5\n%%d\t1/1/2021\t%%n\n' >'100%s%n.tsv'
batch percent 1 -d 2 '100%s%n.tsv'
expect_line percent txt "!   Donor[0] %s%n%x donated \$100.00 which was 100.0% of total donations type of source GOVERNMENT"
expect_line percent txt "$work/100%s%n.tsv:3 Date has improper format: '%s%n'"
expect_line percent txt "$work/100%s%n.tsv:4 Character % (0x25) in value '' is not a number on line: %d	1/1/2021	%n"

# A donation list at the end of a path longer than a name the messages keep
# (255 characters) is read, and its messages carry the cut name.
deep=$work
for i in 1 2 3; do deep=$deep/$(printf "folder$i%.0s" $(seq 1 15)); done
mkdir -p "$deep"
printf 'Ada Lovelace\t12/25/2020\t$1,250.00\nAda Lovelace\t12/25/2020\tx\n' >"$deep/list.tsv"
batch deep 1 "$deep/list.tsv"
expect_line deep txt "! Total of all years \$1250.00"
grep -aqE '^/[^ ]{254}:2 Character' deep.txt || fail "deep: the message does not carry the name cut to 255 characters"

# ---- tables and amounts beyond their limits ----

# 600 distinct names, more than the table's first block of 512: every name
# is taken, in the order met, and every amount is in the totals.
for i in $(seq 1 600); do printf 'Donor %d\t1/1/2020\t%d\n' "$i" "$i"; done >names.tsv
batch names 0 -d 2 names.tsv
expect_line names txt "!   Donor[512] Donor 513 donated \$513.00 which was 0.2% of total donations"
expect_line names txt "!   Donor[599] Donor 600 donated \$600.00 which was 0.3% of total donations"
expect_line names txt "! Total of all years \$180300.00" # 1 + 2 + ... + 600 dollars
expect_line names txt "!       Part II line  1 column f   \$180300.00"
expect_line names txt "! INFO: No errors."

# Amounts of 15 digits are taken to the cent, 16 digits are refused; the
# totals refuse, by name, the amounts that could make them overflow.
{
  printf 'Max\t1/1/2020\t999999999999999\n'           # line 1
  printf 'Refund\t1/1/2020\t-999999999999999.99\n'    # line 2
  printf 'Sixteen\t1/1/2020\t9999999999999999\n'      # line 3
  printf 'Cents\t1/1/2020\t1.9999999999999999\n'      # line 4
  for i in $(seq 5 15); do printf 'Big %d\t1/1/2021\t999999999999999.99\n' "$i"; done
} >amounts.tsv
batch amounts 1 amounts.tsv
expect_line amounts txt \
  "$work/amounts.tsv:3 Amount '9999999999999999' is not a valid number on line 3: Sixteen	1/1/2020	9999999999999999"
expect_line amounts txt \
  "$work/amounts.tsv:4 Amount '1.9999999999999999' is not a valid number on line 4: Cents	1/1/2020	1.9999999999999999"
for line in 14 15; do
  expect_line amounts txt \
    "$work/amounts.tsv:$line Amount \$999999999999999.99 for donor Big $line is too large to add to the totals"
done
# 2020: 999999999999999.00 - 999999999999999.99; 2021: lines 5 to 13.
grep -aqE '^!   2020 +[-0-9.]+% +-\$0\.99' amounts.txt || fail "amounts: 2020 is not -\$0.99"
expect_line amounts txt "! Total of all years \$8999999999999998.92"
expect_line amounts txt "! INFO: 4 Errors reading and reporting on donation list(s)."

# Unusual grants far beyond every other amount, a second kind refused for
# their name, and a name bound to them after its amount: on no line of
# Schedule A, yet all of it in the listings of money received.
{
  printf 'Windfall\tUNUSUAL\n'
  printf 'Windfall\t1/1/2020\t999999999999999\n'
  printf 'Windfall\tCharity\n'
  printf 'Late\t1/1/2020\t100\n'
  printf 'Late\tunusual\n'
} >unusual.tsv
batch unusual 1 -r 2020 unusual.tsv
expect_line unusual txt "$work/unusual.tsv:3 Changing the source of funding for a name is not allowed on line 3"
expect_line unusual txt "$work/unusual.tsv:5 Name Late can only have one funding purpose."
expect_line unusual txt "!       Part II line 11 column f        \$0.00 (total support)"
expect_line unusual txt "!       Part III line  1 column f        \$0.00 (Gifts, Grants etc.)"
expect_line unusual txt "!    100.0% \$1000000000000099.00 from source UNUSUAL"

# ---- dates and years ----

# Each refused date shape and each day that no calendar has (never carried
# into another month or year), one per line from line 2 on, with the
# messages it gives; a date written year first, and years 1900 and 2155, are
# taken (1900 reads as 2000).
dates=(
  "2020-12-25|"
  "12-25-2020|Date has improper format: '12-25-2020'"
  "13/45/2021|Date has improper format: '13/45/2021'"
  "2/30/2021|Date has improper format: '2/30/2021'"
  "25/12/2020|Date has improper format: '25/12/2020'"
  "12/25/-5|Date has improper format: '12/25/-5'"
  "2021-02-29|Date has improper format: '2021-02-29'"
  "99999999999999999999-12-25|Date has improper format: '99999999999999999999-12-25'"
  "12.25.2020|Date has improper format: '12.25.2020'"
  "5/2020|Date has improper format: '5/2020'"
  "December 25, 2020|Date has improper format: 'December 25, 2020'"
  "25 Xyz 2020|Date has improper format: '25 Xyz 2020'"
  "25  December  2020|Date has improper format: '25  December  2020'"
  "1/1/69|Date has improper format: '1/1/69'"
  "1/1/1969|Date has improper format: '1/1/1969'"
  "1/1/3001|Date has improper format: '1/1/3001'"
  "1/1/1899|Year '1899' is not allowed, 0-99 or greater than 1900 required|Date has improper format: '1/1/1899'"
  "1/1/100|Year '100' is not allowed, 0-99 or greater than 1900 required|Date has improper format: '1/1/100'"
  "1/1/2156|Invalid year 2156 for donor Dated 20"
  "1/1/1900|"
  "1/1/2155|"
  "2155-12-31T23:59:59|"
)
{
  printf 'Name\tWhen\tAmount\n'
  line=1
  for case in "${dates[@]}"; do line=$((line + 1)); printf 'Dated %d\t%s\t1\n' "$line" "${case%%|*}"; done
} >dates.tsv
batch dates 1 -d 2 dates.tsv
expect_line dates txt "$work/dates.tsv:1 Date field on first line 'When' is probably a header"
line=1
for case in "${dates[@]}"; do
  line=$((line + 1))
  IFS='|' read -r -a expected <<<"$case"
  for message in "${expected[@]:1}"; do expect_line dates txt "$work/dates.tsv:$line $message"; done
done
for taken in 2000:1 2020:1 2155:2; do
  grep -aqE "^!   ${taken%:*} +[0-9.]+% +\\\$${taken#*:}\.00 " dates.txt || fail "dates: not \$${taken#*:}.00 in ${taken%:*}"
done
expect_line dates txt "! INFO: 20 Errors reading and reporting on donation list(s)."

# Final years outside the table are refused by the calculation; at the ends
# of the range the run still ends normally.
printf 'Ada Lovelace\t12/25/2020\t$1,250.00\n' >small.tsv
finals=(
  "-5|1|? ERROR in calculations: Donations must start in a year after 1905"
  "0|1|? ERROR in calculations: Donations must start in a year after 1905"
  "1904|1|? ERROR in calculations: Donations must start in a year after 1905"
  "2155|0|! Form 990 report is for year 2155"
  "99999|1|? ERROR in calculations: 99999 is too large for table of years"
  "9223372036854775807|1|? ERROR in calculations: 9223372036854775807 is too large for table of years"
  "-9223372036854775808|1|? ERROR in calculations: Donations must start in a year after 1905"
)
for case in "${finals[@]}"; do
  IFS='|' read -r year status message <<<"$case"
  batch "final$year" "$status" -r "$year" small.tsv
  expect_line "final$year" txt "$message"
  expect_line "final$year" out "Explicit Final year $year"
done
# A year beyond a long is a command-line error: nothing is written.
run finalhuge -r 99999999999999999999 -o finalhuge.txt small.tsv
expect_status finalhuge 2
[ ! -e finalhuge.txt ] || fail "finalhuge: a report file was written"

# ---- input and report names that cannot be used ----

# A folder as an input file, and a file that cannot be read: refused, the
# other file still read and analysed.
mkdir folder
batch folder 1 folder small.tsv
expect_line folder txt "! Argument-Issue: Open donation list file failed for: $work/folder"
grep -aq "From $work/small.tsv" folder.txt || fail "folder: the other file was not read"
cp small.tsv secret.tsv
chmod 000 secret.tsv
if [ "$(id -u)" != 0 ]; then
  unreadable=(secret.tsv)
elif command -v setpriv >/dev/null && setpriv --reuid=nobody --regid=nogroup --clear-groups test -x "$quindle"; then
  # root reads anything: the run is made as nobody instead.
  echo "hostile: unreadable file checked as nobody"
  chmod 777 "$work"
  unreadable=(setpriv --reuid=nobody --regid=nogroup --clear-groups "$quindle" -o "$work/unreadable.txt" secret.tsv small.tsv)
else
  # A path through a regular file cannot be opened either.
  echo "hostile: unreadable file checked as a path through a regular file"
  unreadable=(small.tsv/secret.tsv)
fi
if [ "${unreadable[0]}" = setpriv ]; then
  "${unreadable[@]}" >unreadable.out 2>unreadable.err
  echo $? >unreadable.status
  ! grep -qE 'Sanitizer|runtime error:' unreadable.err || fail "unreadable: sanitizer report"
  expect_status unreadable 1
  expect_closing unreadable txt
  secret=$work/secret.tsv
else
  batch unreadable 1 "${unreadable[@]}" small.tsv
  secret=$work/${unreadable[0]}
fi
expect_line unreadable txt "! Argument-Issue: Open donation list file failed for: $secret"
grep -aq "From $work/small.tsv" unreadable.txt || fail "unreadable: the other file was not read"

# A list that arrives through a pipe is read like a file.
batch pipe 0 <(cat small.tsv)
expect_line pipe txt "!        1 funding amounts seen"
expect_line pipe txt "! Total of all years \$1250.00"

# A report file that cannot be made (missing folder, a folder): refused, the
# report goes to standard output and no folder is created.
for target in missing/report.txt folder; do
  run noreport -o "$target" small.tsv
  expect_status noreport 1
  expect_line noreport out "! Argument-Issue: Open report file failed: $work/$target"
  expect_closing noreport out
done
[ ! -e missing ] || fail "noreport: the missing folder was created"

# The report file is never a donation list of the same run, under any
# spelling of either name: the list stays as it was.
mkdir -p sub
cp small.tsv keep.tsv
ln keep.tsv hard.tsv
ln -s keep.tsv soft.tsv
ln -s . here
spellings=(
  "keep.tsv|keep.tsv"
  "$work/keep.tsv|keep.tsv"
  "./sub/../keep.tsv|keep.tsv"
  "soft.tsv|keep.tsv"
  "keep.tsv|soft.tsv"
  "hard.tsv|keep.tsv"
  "here/keep.tsv|keep.tsv"
  "keep.tsv|small.tsv keep.tsv"
)
for case in "${spellings[@]}"; do
  IFS='|' read -r report inputs <<<"$case"
  # shellcheck disable=SC2086 # the inputs are words
  run same -o "$report" $inputs
  expect_status same 1
  cmp -s keep.tsv small.tsv || { fail "same (-o $report $inputs): the list was changed"; cp small.tsv keep.tsv; }
  grep -aqE "^! Argument-Issue: Report file .*/(keep|soft|hard)\.tsv is also a donation list of this run; no report file written$" same.out ||
    fail "same (-o $report $inputs): not refused"
  expect_closing same out
  grep -aq "funding amounts seen" same.out || fail "same (-o $report $inputs): the list was not read"
done

# ---- comma-separated lists and chosen columns ----

# A quoted field that is never closed: an error at the line where its record
# starts, the records before it kept.
printf 'Name,Date,Amount\n"Lee, Ann",12/25/2020,5\n"Ray, Bob,12/26/2020,7\nCy,12/27/2020,9\n' >unclosed.csv
batch unclosed 1 unclosed.csv
expect_line unclosed txt \
  "$work/unclosed.csv:3 Quoted field still open at the end of the file; the record from line 3 on is not read"
expect_line unclosed txt "!        1 funding amounts seen"
expect_line unclosed txt "!        4 lines read"
expect_line unclosed txt "! Total of all years \$5.00"

# A quoted field of 10 MB, more than a field may hold: the list ends at its
# record, with an error naming its line and the records before it kept.  A
# quoted field of 100 kB is read as a long line is, on its first 510
# characters, and the records after it are read.
{ printf 'Ann,1/1/2021,5\n"'; head -c 10485760 /dev/zero | tr '\0' x; printf '",1/1/2021,7\nBob,1/1/2021,9\n'; } >hugefield.csv
batch hugefield 1 hugefield.csv
expect_line hugefield txt "$work/hugefield.csv:2 Field longer than 1048576 bytes in the record from line 2 on; the rest of the file is not read"
expect_line hugefield txt "! Total of all years \$5.00"
{ printf '"'; head -c 100000 /dev/zero | tr '\0' x; printf '\n",1/1/2021,7\nBob,1/1/2021,9\n'; } >bigfield.csv
batch bigfield 1 bigfield.csv
expect_line bigfield txt "$work/bigfield.csv:1 Expected fields not found in the first 150 characters of the input line."
expect_line bigfield txt "$work/bigfield.csv:1 Line is longer than 510 characters; the rest of it is ignored"
expect_line bigfield txt "!        3 lines read"
expect_line bigfield txt "! Total of all years \$9.00"

# Absurd values of --columns are refused as argument issues and the run goes
# on without them; a column beyond a list's columns, or a caption it does not
# have, leaves that list unread and the other lists read.
long=$(head -c 5000 /dev/zero | tr '\0' a)
for value in '' ',,' '0,1,2' '-5,1,2' '99999999999999999999,1,2' '1,2,3,4' "$long,b,c,d"; do
  batch columns 1 --columns="$value" small.tsv
  grep -aq '^! Argument-Issue: .*--columns' columns.txt || fail "columns ($value): not refused"
  expect_line columns txt "! Total of all years \$1250.00"
done
printf 'Date\tDonor\tAmount\n1/2/2021\tBob\t7\n' >captioned.tsv
for value in '2,1,999' "$long,1,2" 'Donor,Date,Amount'; do
  batch columnslist 1 --columns="$value" small.tsv captioned.tsv
  grep -aqE "^! Argument-Issue: Column .* of --columns .* $work/small.tsv(;| has)" columnslist.txt ||
    fail "columnslist ($value): small.tsv not refused"
done
expect_line columnslist txt "! Total of all years \$7.00" # captioned.tsv has the columns
batch columnspercent 1 --columns='%s%n,%d,%x' small.tsv
expect_line columnspercent txt \
  "! Argument-Issue: Column %s%n of --columns is not among the column captions of $work/small.tsv; the list is not read"

# ---- spreadsheet lists ----

# A workbook put together here with zip(1): workbook.xml (its first line
# may be given), its relationships and one sheet "Gifts" whose sheetData
# holds the rows given (or whose part is given whole, as a file).
# xlsx NAME ROWS [WORKBOOK-PROLOGUE [SHEET-FILE]] makes NAME.xlsx.
xlsx() {
  local name=$1 rows=$2 prologue=${3:-} sheet=${4:-} parts
  parts=$(mktemp -d -p "$work")
  mkdir -p "$parts/xl/_rels" "$parts/xl/worksheets"
  printf '%s<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="Gifts" sheetId="1" r:id="rId1"/></sheets></workbook>' \
    "$prologue" >"$parts/xl/workbook.xml"
  printf '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>' \
    >"$parts/xl/_rels/workbook.xml.rels"
  if [ -n "$sheet" ]; then
    mv "$sheet" "$parts/xl/worksheets/sheet1.xml"
  else
    printf '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>%s</sheetData></worksheet>' \
      "$rows" >"$parts/xl/worksheets/sheet1.xml"
  fi
  (cd "$parts" && zip -q -r -X "$work/$name.xlsx" .)
  rm -rf "$parts"
}
# An inline-string row of a gift: row NUMBER NAME SERIAL AMOUNT.
row() {
  printf '<row r="%s"><c r="A%s" t="inlineStr"><is><t>%s</t></is></c><c r="B%s" t="inlineStr"><is><t>%s</t></is></c><c r="C%s"><v>%s</v></c></row>' \
    "$1" "$1" "$2" "$1" "$3" "$1" "$4"
}
# ods NAME TABLE-ROWS [MANIFEST-EXTRA] makes NAME.ods of one table "Gifts".
ods() {
  local parts
  parts=$(mktemp -d -p "$work")
  mkdir -p "$parts/META-INF"
  printf 'application/vnd.oasis.opendocument.spreadsheet' >"$parts/mimetype"
  printf '<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0"><manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml">%s</manifest:file-entry></manifest:manifest>' \
    "${3:-}" >"$parts/META-INF/manifest.xml"
  printf '<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body><office:spreadsheet><table:table table:name="Gifts">%s</table:table></office:spreadsheet></office:body></office:document-content>' \
    "$2" >"$parts/content.xml"
  (cd "$parts" && zip -q -X "$work/$1.ods" mimetype && zip -q -r -X "$work/$1.ods" .)
  rm -rf "$parts"
}
gift_rows="$(row 1 Ada 2020-12-25 1250)$(row 2 Bob 2021-01-05 7)"

# Workbooks that cannot be read: an error naming the file (and the sheet,
# once it is open) and why, the other list of the run still read, and the
# closing counts.
laughs='<!DOCTYPE lolz [<!ENTITY lol "lol"><!ENTITY lol1 "&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;"><!ENTITY lol2 "&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;"><!ENTITY lol3 "&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;">]>'
xlsx laughs "$gift_rows" "$laughs"
printf '<!DOCTYPE w [<!ENTITY secret SYSTEM "file:///etc/passwd">]><worksheet><sheetData><row r="1"><c t="inlineStr"><is><t>&secret;</t></is></c></row></sheetData></worksheet>' >external.xml
xlsx external "" "" external.xml
xlsx plain "$gift_rows"
head -c 300 plain.xlsx >truncated.xlsx
(mkdir encrypted && cd encrypted && unzip -q ../plain.xlsx && zip -q -r -X -P secret ../encrypted.xlsx .)
{ printf '\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1'; head -c 4096 /dev/zero; } >compound.xlsx
ods encryptedods "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>Ada</text:p></table:table-cell></table:table-row>" \
  '<manifest:encryption-data manifest:checksum-type="SHA1/1K" manifest:checksum="x"/>'
xlsx badstring '<row r="1"><c r="A1" t="s"><v>7</v></c></row>'
printf 'Ada\t12/25/2020\t1250\n' >ada.tsv
workbooks=(
  "laughs.xlsx|its part xl/workbook.xml declares a document type, which no workbook part does; it is not read"
  "external.xlsx, sheet Gifts|its part xl/worksheets/sheet1.xml declares a document type, which no workbook part does; it is not read"
  "truncated.xlsx|the file is not a zip archive, as a workbook is; it may be damaged"
  "encrypted.xlsx|the workbook is encrypted with a password; save it without one"
  "compound.xlsx|the file is an encrypted workbook or an old binary one (.xls); save it as a workbook without a password"
  "encryptedods.ods|the workbook is encrypted with a password; save it without one"
  "badstring.xlsx, sheet Gifts|its sheet refers to shared string 7, which it does not have"
)
for case in "${workbooks[@]}"; do
  IFS='|' read -r place reason <<<"$case"
  batch workbook 1 "${place%%,*}" ada.tsv
  expect_line workbook txt "? ERROR: Reading $work/$place failed: $reason"
  expect_line workbook txt "! Total of all years \$1250.00"
  expect_no workbook txt "root:"
done
# The sheet's failure comes once its rows are read: they are kept.
batch badstringrow 1 badstring.xlsx
expect_line badstringrow txt "!        0 lines read"

# A zip bomb: a sheet of two gifts, then 200 MB of blanks that zip makes
# about 200 kB of; the inflation is stopped long before its end, the two
# gifts kept.
{
  printf '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>%s' "$gift_rows"
  head -c 200000000 /dev/zero | tr '\0' ' '
  printf '</sheetData></worksheet>'
} >bomb.xml
xlsx bomb "" "" bomb.xml
batch bomb 1 bomb.xlsx
expect_line bomb txt "? ERROR: Reading $work/bomb.xlsx, sheet Gifts failed after row 2: its parts inflate to more than 4096 MiB, or to more than 250 times the size of the file (a zip bomb)"
expect_line bomb txt "!        2 funding amounts seen"
expect_line bomb txt "! Total of all years \$1257.00"

# A sheet whose part is damaged after its rows (a byte of an amount changed
# in a part stored without compression): the rows are read, then the
# damage is an error; nothing read before it is lost.
(mkdir stored && cd stored && unzip -q ../plain.xlsx && zip -q -r -X -0 ../stored.xlsx .)
LC_ALL=C sed 's/<v>1250</<v>9250</' stored.xlsx >damaged.xlsx
batch damaged 1 damaged.xlsx
expect_line damaged txt "? ERROR: Reading $work/damaged.xlsx, sheet Gifts failed after row 2: its part xl/worksheets/sheet1.xml is damaged (CRC error)"
expect_line damaged txt "!        2 funding amounts seen"

# Repeats beyond every sheet: a row repeated a thousand times is a
# thousand gifts; a cell repeated two thousand million times is one long
# line; empty rows repeated past the last row a sheet has leave the row
# after them past it, an error.
cell='<table:table-cell office:value-type="string"><text:p>Ada</text:p></table:table-cell><table:table-cell office:value-type="date" office:date-value="2020-12-25"/><table:table-cell office:value-type="float" office:value="1"/>'
ods repeats "<table:table-row table:number-rows-repeated=\"1000\">$cell</table:table-row><table:table-row><table:table-cell table:number-columns-repeated=\"2000000000\" office:value-type=\"string\"><text:p>x</text:p></table:table-cell></table:table-row><table:table-row table:number-rows-repeated=\"99999999999999999999\"/><table:table-row>$cell</table:table-row>"
batch repeats 1 repeats.ods
expect_line repeats txt "!        1000 funding amounts seen"
expect_line repeats txt "$work/repeats.ods, sheet Gifts, row 1001 Line is longer than 510 characters; the rest of it is ignored"
expect_line repeats txt "? ERROR: Reading $work/repeats.ods, sheet Gifts failed after row 1001: the sheet goes on past row 16777216, the last a sheet may have"

# ---- link lines ----

# A chain of 2,000 spellings, each SAME AS the next and the last back to the
# first (a cycle): one name, the first in letter order, takes every amount,
# once; a link of a name to itself, a link to a name no list has, a link
# without its other name and one beyond the 150 characters looked at are
# each said at their line.
{
  for i in $(seq 1 2000); do printf 'Spelling %d\t1/1/2020\t1\n' "$i"; done
  for i in $(seq 1 1999); do printf 'Spelling %d\tSAME AS\tSpelling %d\n' "$i" $((i + 1)); done
  printf 'Spelling 2000\tsame as\tSpelling 1\n' # line 4000
  printf 'Spelling 7\tSAME AS\tspelling 7\n'    # line 4001
  printf 'Spelling 8\tRELATED\tNobody\n'        # line 4002
  printf 'Spelling 9\tNOT SAME AS\n'            # line 4003
  printf 'Spelling 9\tRELATED\t%0160d\n' 0      # line 4004
} >links.tsv
batch links 1 -d 2 -r 2020 links.tsv
expect_line links txt "!        2002 names linked to another (SAME AS, RELATED, NOT SAME AS)"
expect_line links txt "$work/links.tsv:4001 The line Spelling 7 SAME AS spelling 7 links a name to itself; the line is not used"
expect_line links txt "$work/links.tsv:4002 Name Nobody of the line Spelling 8 RELATED Nobody appears nowhere in the lists; the line is not used"
expect_line links txt "$work/links.tsv:4003 The other name (third) field of a NOT SAME AS line is blank: Spelling 9	NOT SAME AS"
expect_line links txt "$work/links.tsv:4004 Expected fields not found in the first 150 characters of the input line."
expect_line links txt "!   Donor[0] Spelling 1 donated \$2000.00 which was 100.0% of total donations"
expect_no links txt "Donor[1] "
expect_line links txt "! Total of all years \$2000.00"

# The same links as comma-separated values, names quoted and holding
# commas: the same one name.
awk -F'\t' '{ printf "\"%s\",%s,\"%s\"\n", $1, $2, $3 }' links.tsv >links.csv
batch linkscsv 1 -d 2 -r 2020 links.csv
expect_line linkscsv txt "!   Donor[0] Spelling 1 donated \$2000.00 which was 100.0% of total donations"

# 1,000 pairs of names that fold to one form ("Name 5" and "5, Name") and
# 1,000 numbered names: one warning per pair, none for the numbers.
{
  for i in $(seq 1 1000); do printf 'Name %d\t1/1/2020\t1\n%d, Name\t1/1/2020\t2\nDonor %04d\t1/1/2020\t3\n' "$i" "$i" "$i"; done
} >pairs.tsv
batch pairs 0 -r 2020 pairs.tsv
expect_line pairs txt "% WARNING: Names Name 1000 (\$1.00) and 1000, Name (\$2.00) may be one donor"
expect_line pairs txt "! INFO: 1000 Warnings reading and reporting on donation list(s)."

# ---- the worksheet's options and its CSV file ----

# Absurd first years and months: an arguments error naming the value, and a
# worksheet with calendar years and no first year; a value beyond a long is
# a command-line error, and nothing is written.
absurd=(
  "--firstYear=9223372036854775807|The first year 9223372036854775807 comes after the final year 2020; the worksheet takes it as not given"
  "--firstYear=-9223372036854775808|The first year -9223372036854775808 given with --firstYear is not a year; it is taken as not given"
  "--fiscalStart=-9223372036854775808|The month -9223372036854775808 given with --fiscalStart is not one of 1 to 12; tax years begin in month 1"
  "--fiscalStart=9223372036854775807|The month 9223372036854775807 given with --fiscalStart is not one of 1 to 12; tax years begin in month 1"
)
for case in "${absurd[@]}"; do
  IFS='|' read -r option message <<<"$case"
  batch absurd 1 --form --csv=absurd.csv "$option" small.tsv
  expect_line absurd txt "! Argument-Issue: $message"
  expect_line absurd txt "! The first year as a section 501(c)(3) organization is not given: boxes 13 and 14 are left unchecked."
  grep -qxF $'II,year,Calendar year,2016,2017,2018,2019,2020,\r' absurd.csv || fail "absurd ($option): CSV years"
done
for option in --firstYear=99999999999999999999 --fiscalStart=99999999999999999999 --fiscalStart=July; do
  run huge "$option" --csv=huge.csv -o huge.txt small.tsv
  expect_status huge 2
  [ ! -e huge.txt ] && [ ! -e huge.csv ] || fail "huge ($option): a file was written"
done

# A CSV file or workbook that cannot be written (a folder, a missing
# folder, a full device): an arguments error naming the path and the
# reason, the report written whole all the same.
csvs=(
  "folder|$work/folder|Is a directory"
  "missing/worksheet.csv|$work/missing/worksheet.csv|No such file or directory"
  "/dev/full|/dev/full|No space left on device"
)
for kind in "csv|Worksheet CSV file" "xlsx|Worksheet workbook"; do
  IFS='|' read -r option what <<<"$kind"
  for case in "${csvs[@]}"; do
    IFS='|' read -r target path reason <<<"$case"
    batch nocsv 1 --$option="$target" small.tsv
    expect_line nocsv txt "! Argument-Issue: $what $path cannot be written: $reason"
    expect_line nocsv txt "! Form 990 report is for year 2020"
  done
done
[ ! -e missing ] || fail "nocsv: the missing folder was created"

# The CSV file is never a donation list or the report file of the same
# run, under any spelling: neither is changed.
for case in "${spellings[@]}"; do
  IFS='|' read -r csv inputs <<<"$case"
  # shellcheck disable=SC2086 # the inputs are words
  batch samecsv 1 --csv="$csv" $inputs
  cmp -s keep.tsv small.tsv || { fail "samecsv (--csv=$csv $inputs): the list was changed"; cp small.tsv keep.tsv; }
  grep -aqE "^! Argument-Issue: Worksheet CSV file .*/(keep|soft|hard)\.tsv is also a donation list of this run; no CSV file written$" samecsv.txt ||
    fail "samecsv (--csv=$csv $inputs): not refused"
  grep -aq "funding amounts seen" samecsv.txt || fail "samecsv (--csv=$csv $inputs): the list was not read"
done
# Nor is the workbook a list, the report or the CSV file of the run; the
# CSV file is written, the workbook refused.
batch samebook 1 --xlsx=keep.tsv small.tsv keep.tsv
cmp -s keep.tsv small.tsv || { fail "samebook: the list was changed"; cp small.tsv keep.tsv; }
expect_line samebook txt "! Argument-Issue: Worksheet workbook $work/keep.tsv is also a donation list of this run; no workbook written"
run bookcsv --csv=book --xlsx=./sub/../book -o bookcsv.txt small.tsv
expect_status bookcsv 1
expect_line bookcsv txt "! Argument-Issue: Worksheet workbook $work/book is also the worksheet CSV file of this run; no workbook written"
[ "$(head -n 1 book)" = $'part,line,label,a,b,c,d,e,f\r' ] || fail "bookcsv: the CSV file does not hold the grid"
run bookreport --xlsx=both.txt -o both.txt small.tsv
expect_status bookreport 1
expect_line bookreport out "! Argument-Issue: Worksheet workbook $work/both.txt is also the report file of this run; no workbook written"
run csvreport --csv=./sub/../both.txt -o both.txt small.tsv
expect_status csvreport 1
expect_line csvreport out "! Argument-Issue: Worksheet CSV file $work/both.txt is also the report file of this run; no CSV file written"
expect_closing csvreport out
[ "$(head -n 1 both.txt)" = "! QUINDLE 2(4)-11" ] || fail "csvreport: the report file does not hold the report"

# A CSV file that is standard output's file (here a file) is written
# through standard output itself, never over what it holds.
run tostdout --csv=/dev/stdout small.tsv
expect_status tostdout 0
expect_line tostdout out "! INFO: Reading a list of funding sources or source to keyword bindings"
grep -qxF $'part,line,label,a,b,c,d,e,f\r' tostdout.out || fail "tostdout: no CSV header on standard output"
expect_closing tostdout out

# ---- last year's return and Schedule B ----

# Last year's worksheet CSV file that is none (random bytes, NULs, a
# report, a donation list, a field beyond every limit, a folder, a missing
# file): an arguments error naming the file and the fault, and the run goes
# on without it, the list read and the worksheet written.
{ printf 'part,line,label,a,b,c,d,e,f\n"'; head -c 2097152 /dev/zero | tr '\0' x; printf '"\n'; } >hugeprior.csv
head -c 4096 /dev/zero >zerosprior.csv
priors=(
  "random.bin|$work/random.bin, line 1: its first line is not the header part,line,label,a,b,c,d,e,f"
  "zerosprior.csv|$work/zerosprior.csv, line 1: it holds a NUL byte"
  "small.tsv|$work/small.tsv, line 1: its first line is not the header part,line,label,a,b,c,d,e,f"
  "hugeprior.csv|$work/hugeprior.csv, line 2: a field is longer than any the worksheet writes"
  "folder|$work/folder: reading it failed: Is a directory"
  "missing/last.csv|$work/missing/last.csv cannot be opened: No such file or directory"
)
for case in "${priors[@]}"; do
  IFS='|' read -r prior message <<<"$case"
  batch badprior 1 --form --csv=badprior.csv --priorYear="$prior" small.tsv
  grep -aqF "! Argument-Issue: Last year's worksheet CSV file $message" badprior.txt ||
    fail "badprior ($prior): no message '$message'"
  expect_line badprior txt "! Form 990 report is for year 2020"
  grep -qxF $'II,year,Calendar year,2016,2017,2018,2019,2020,\r' badprior.csv || fail "badprior ($prior): no worksheet CSV"
  cmp -s keep.tsv small.tsv || { fail "badprior ($prior): the list was changed"; cp small.tsv keep.tsv; }
done

# A return of another year than the one before the final year: refused
# when the analysis finds the final year, the report naming both years.
run lastyear --form --csv=lastyear2018.csv -r 2018 -o lastyear.txt small.tsv
batch otheryear 1 --form --priorYear=lastyear2018.csv small.tsv
expect_line otheryear txt "! Argument-Issue: Last year's worksheet CSV file $work/lastyear2018.csv is for the final year 2018, not 2019, the year before the final year 2020; the worksheet recomputes last year's figures"

# Last year's return is never written over: not as the report file, nor
# as either CSV file.
cp lastyear2018.csv keepprior.csv
run priorreport --priorYear=keepprior.csv -o keepprior.csv small.tsv
expect_status priorreport 1
expect_line priorreport out "! Argument-Issue: Report file $work/keepprior.csv is also last year's worksheet CSV file of this run; no report file written"
for option in --csv --scheduleB; do
  batch priorcsv 1 --form --priorYear=keepprior.csv "$option=keepprior.csv" small.tsv
  grep -aqE "^! Argument-Issue: (Worksheet|Schedule B) CSV file $work/keepprior.csv is also last year's worksheet CSV file of this run; no CSV file written$" priorcsv.txt ||
    fail "priorcsv ($option): not refused"
done
cmp -s keepprior.csv lastyear2018.csv || fail "priorcsv: last year's return was changed"

# Line 1h that is no amount of dollars: an arguments error naming it, and
# Schedule B takes the lists' contributions.
for amount in abc -5 1,00,000 '$' 12.3.4 99999999999999999999 ''; do
  batch badamount 1 --form --contributions="$amount" small.tsv
  expect_line badamount txt "! Argument-Issue: The amount \"$amount\" given with --contributions is not an amount of dollars of zero or more; Schedule B takes Form 990 Part VIII line 1h from the lists"
  grep -aq "^!   Form 990 Part VIII line 1h: .* from the lists" badamount.txt || fail "badamount ($amount): line 1h not from the lists"
done

# A Schedule B file that cannot be written, or is a list or the worksheet
# CSV file of the run: an arguments error, nothing written over.
batch fullb 1 --scheduleB=/dev/full small.tsv
expect_line fullb txt "! Argument-Issue: Schedule B CSV file /dev/full cannot be written: No space left on device"
batch listb 1 --scheduleB=keep.tsv keep.tsv
expect_line listb txt "! Argument-Issue: Schedule B CSV file $work/keep.tsv is also a donation list of this run; no CSV file written"
cmp -s keep.tsv small.tsv || { fail "listb: the list was changed"; cp small.tsv keep.tsv; }
batch bothb 1 --csv=both.csv --scheduleB=./both.csv small.tsv
expect_line bothb txt "! Argument-Issue: Schedule B CSV file $work/both.csv is also the worksheet CSV file of this run; no CSV file written"
grep -qxF $'part,line,label,a,b,c,d,e,f\r' both.csv || fail "bothb: the worksheet CSV file was written over"

cli_finish hostile
