#!/usr/bin/env bash
# Window mode from the program users run: with no output file and no input
# file it hands over to the window program built beside it.
set -u
fixtures=$(realpath "$(dirname "$0")/../fixtures/cli")
source "$(dirname "$0")/lib.bash"
cli_setup "$1"
cp "$fixtures/small.tsv" "$fixtures/roles.tsv" .

# No output file and no input file: window mode, which the window program
# beside this one runs.  Without a display it cannot start and says so.
run window -r 2021
[ "$(cat window.status)" != 0 ] || fail "window: window mode without a display reported success"
grep -q 'GTK' window.err || fail "window: the window program was not started: $(cat window.err)"
[ "$(grep -c 'Explicit Final year 2021' window.out)" = 1 ] || fail "window: the final year was not announced once"
# The usage text that window mode shows is headed with the program the user
# ran, not with the window program it handed over to.
run usage -d 7
grep -q '^Usage: quindle ' usage.out || fail "usage: not headed with quindle: $(grep '^Usage' usage.out)"

# --columns is the window program's too: a value it refuses is told once,
# before the window would open.
run windowcolumns --columns=Donor,Date
[ "$(grep -c '^! Argument-Issue: --columns needs the name, date and amount columns, by caption or by number: Donor,Date$' windowcolumns.out)" = 1 ] ||
  fail "windowcolumns: the refused --columns was not told once: $(cat windowcolumns.out)"

if command -v xvfb-run >/dev/null; then
  timeout 8 xvfb-run -a "$quindle" -r 2021 >xwindow.out 2>&1
  [ $? = 124 ] || fail "window: the main window did not stay up under Xvfb: $(cat xwindow.out)"
fi

# -w with input files: window mode too, and the lists are not read in a
# batch run; with -o it is a command-line error.
run wlists -w roles.tsv small.tsv
[ "$(cat wlists.status)" != 0 ] || fail "wlists: window mode without a display reported success"
grep -q 'GTK' wlists.err || fail "wlists: the window program was not started: $(cat wlists.err)"
expect_no wlists out "FORM 990 INFORMATION"
run wout -w -o wout.txt small.tsv
expect_status wout 2
grep -q -- '-w/--window and -o/--output' wout.err || fail "wout: the clash is not named"
[ ! -e wout.txt ] || fail "wout: a report file was created"
cmp -s small.tsv "$fixtures/small.tsv" || fail "wout: the list was changed"

# The worksheet's settings alone leave window mode as it is; --csv and
# --xlsx name files the window writes itself, so with -w each is a
# command-line error.
run wform --form --firstYear=2015 --fiscalStart=7
grep -q 'GTK' wform.err || fail "wform: the window program was not started: $(cat wform.err)"
expect_no wform out "Argument-Issue"
for kind in csv xlsx; do
  run "w$kind" -w --$kind="w.$kind" small.tsv
  expect_status "w$kind" 2
  grep -q -- "-w/--window and --$kind" "w$kind.err" || fail "w$kind: the clash is not named"
  [ ! -e "w.$kind" ] || fail "w$kind: a file was created"
done
# A value the window cannot take is named before it opens.
run wmonth --fiscalStart=13
grep -qxF "! Argument-Issue: The month 13 given with --fiscalStart is not one of 1 to 12; tax years begin in month 1" \
  wmonth.out || fail "wmonth: the month is not named: $(cat wmonth.out)"

# Under a display the window reads the lists of -w into viewers, in
# command-line order, a list that cannot be read included.
if command -v xvfb-run >/dev/null; then
  mkdir folder
  timeout 8 xvfb-run -a "$quindle" --window roles.tsv folder missing.tsv small.tsv >xlists.out 2>&1
  [ $? = 124 ] || fail "xlists: the main window did not stay up: $(cat xlists.out)"
  grep '^read: ' xlists.out >xlists.read
  printf 'read: %s\n' "$work/roles.tsv" "$work/folder" "$work/missing.tsv" "$work/small.tsv" | cmp -s - xlists.read ||
    fail "xlists: lists not read in order: $(cat xlists.read)"
  grep -q 'FORM 990 INFORMATION' xlists.out && fail "xlists: the lists were analysed as a batch run"
fi

cli_finish "window mode"
