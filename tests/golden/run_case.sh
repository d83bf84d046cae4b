#!/usr/bin/env bash
# Runs one golden case: bash run_case.sh <quindle> <casedir>
#
# A case directory holds the input lists (or links to them), `args` (the
# command-line arguments, one per line, paths relative to the case
# directory), `expected_report.txt` (the report file named with -o/--output;
# absent when the case names none), `expected_worksheet.csv` (the CSV file
# named with --csv, likewise), `expected_scheduleB.csv` (the file named with
# --scheduleB, likewise), `expected_stdout.txt`, `expected_stderr.txt`
# (standard error; compared only where the case has one), `expected_status`
# (the exit code) and `about` (one comment line on what the case shows).
#
# The case is copied to a temporary directory, links followed, and run there
# without a display; the temporary directory's path is replaced by @CASE@ in the
# outputs before they are compared.  Exit 0 when everything matches, else 1
# with the differences shown.  With UPDATE_GOLDEN=1 the outputs are written
# into the case directory instead: review every such file by hand before
# committing it.
set -u
if [ $# -ne 2 ]; then
  echo "usage: $0 <quindle> <casedir>" >&2
  exit 2
fi
quindle=$(realpath "$1")
case_dir=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -RL "$case_dir/." "$work/"
rm -f "$work"/expected_*

args=()
while IFS= read -r line || [ -n "$line" ]; do args+=("$line"); done <"$case_dir/args"

# The report file is the value of -o/--output, the CSV files those of --csv
# and --scheduleB, if any.
report=""
csv=""
scheduleB=""
for ((i = 0; i < ${#args[@]}; i++)); do
  case "${args[$i]}" in
    -o | --output) report=${args[$((i + 1))]:-} ;;
    --output=*) report=${args[$i]#--output=} ;;
    --csv) csv=${args[$((i + 1))]:-} ;;
    --csv=*) csv=${args[$i]#--csv=} ;;
    --scheduleB) scheduleB=${args[$((i + 1))]:-} ;;
    --scheduleB=*) scheduleB=${args[$i]#--scheduleB=} ;;
  esac
done

(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY "$quindle" "${args[@]}" >"$work/.stdout" 2>"$work/.stderr")
status=$?

# Replaces the temporary directory's path (as given and as resolved) by @CASE@.
anonymise() {
  WORK="$work" WORK_REAL="$(cd "$work" && pwd -P)" \
    perl -pe 's/\Q$ENV{WORK_REAL}\E/\@CASE\@/g; s/\Q$ENV{WORK}\E/\@CASE\@/g' "$1"
}

anonymise "$work/.stdout" >"$work/.stdout.anon"
anonymise "$work/.stderr" >"$work/.stderr.anon"

# anonymise_output NAMED EXPECTED: the output file named (one named but not
# written compares as empty), as .EXPECTED.anon.
anonymise_output() {
  [ -n "$1" ] || return 0
  if [ -f "$work/$1" ]; then anonymise "$work/$1" >"$work/.$2.anon"; else : >"$work/.$2.anon"; fi
  if [ "${UPDATE_GOLDEN:-}" = 1 ]; then cp "$work/.$2.anon" "$case_dir/$2"; fi
}
anonymise_output "$report" expected_report.txt
anonymise_output "$csv" expected_worksheet.csv
anonymise_output "$scheduleB" expected_scheduleB.csv

if [ "${UPDATE_GOLDEN:-}" = 1 ]; then
  cp "$work/.stdout.anon" "$case_dir/expected_stdout.txt"
  if [ -e "$case_dir/expected_stderr.txt" ] || [ -s "$work/.stderr.anon" ]; then
    cp "$work/.stderr.anon" "$case_dir/expected_stderr.txt"
  fi
  echo "$status" >"$case_dir/expected_status"
  echo "updated $case_dir (review every file before committing)"
  exit 0
fi

failed=0
if ! diff -u "$case_dir/expected_stdout.txt" "$work/.stdout.anon"; then
  echo "FAIL: standard output differs"
  failed=1
fi
# compare_output NAMED EXPECTED WHAT: the output file, when the arguments
# name one (NAMED not empty), must equal EXPECTED; otherwise EXPECTED must
# not exist.
compare_output() {
  if [ -n "$1" ]; then
    if ! diff -u "$case_dir/$2" "$work/.$2.anon"; then
      echo "FAIL: $3 differs"
      failed=1
    fi
  elif [ -e "$case_dir/$2" ]; then
    echo "FAIL: $2 exists but the arguments name no $3"
    failed=1
  fi
}
if [ -e "$case_dir/expected_stderr.txt" ] && ! diff -u "$case_dir/expected_stderr.txt" "$work/.stderr.anon"; then
  echo "FAIL: standard error differs"
  failed=1
fi
compare_output "$report" expected_report.txt "report file"
compare_output "$csv" expected_worksheet.csv "worksheet CSV file"
compare_output "$scheduleB" expected_scheduleB.csv "Schedule B CSV file"
expected_status=$(tr -d '[:space:]' <"$case_dir/expected_status")
if [ "$status" != "$expected_status" ]; then
  echo "FAIL: exit status $status, expected $expected_status"
  failed=1
fi
if [ $failed -ne 0 ] && [ ! -e "$case_dir/expected_stderr.txt" ] && [ -s "$work/.stderr" ]; then
  echo "--- standard error:"
  cat "$work/.stderr"
fi
exit $failed
