#!/usr/bin/env bash
# Window mode from the program users run: with no output file and no input
# file it hands over to the window program built beside it.
set -u
source "$(dirname "$0")/lib.bash"
cli_setup "$1"

# No output file and no input file: window mode, which the window program
# beside this one runs.  Without a display it cannot start and says so.
run window -r 2021
[ "$(cat window.status)" != 0 ] || fail "window: window mode without a display reported success"
grep -q 'GTK' window.err || fail "window: the window program was not started: $(cat window.err)"
[ "$(grep -c 'Explicit Final year 2021' window.out)" = 1 ] || fail "window: the final year was not announced once"
# --columns is the window program's too: a value it refuses is told once,
# before the window would open.
run windowcolumns --columns=Donor,Date
[ "$(grep -c '^! Argument-Issue: --columns needs the name, date and amount columns, by caption or by number: Donor,Date$' windowcolumns.out)" = 1 ] ||
  fail "windowcolumns: the refused --columns was not told once: $(cat windowcolumns.out)"
if command -v xvfb-run >/dev/null; then
  timeout 8 xvfb-run -a "$quindle" -r 2021 >xwindow.out 2>&1
  [ $? = 124 ] || fail "window: the main window did not stay up under Xvfb: $(cat xwindow.out)"
fi

cli_finish "window mode"
