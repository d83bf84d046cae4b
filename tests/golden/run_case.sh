#!/usr/bin/env bash
# Runs one golden case: bash run_case.sh <quindle> <casedir>
#
# A case directory holds the input lists, `args` (the command-line
# arguments, one per line, paths relative to the case directory),
# `expected_report.txt` (the report file named with -o/--output; absent when
# the case names none), `expected_stdout.txt`, `expected_status` (the exit
# code) and `about` (one comment line on what the case shows).
#
# The case is copied to a temporary directory and run there without a
# display; the temporary directory's path is replaced by @CASE@ in the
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
cp -R "$case_dir/." "$work/"
rm -f "$work"/expected_*

args=()
while IFS= read -r line || [ -n "$line" ]; do args+=("$line"); done <"$case_dir/args"

# The report file is the value of -o/--output, if any.
report=""
for ((i = 0; i < ${#args[@]}; i++)); do
  case "${args[$i]}" in
    -o | --output) report=${args[$((i + 1))]:-} ;;
    --output=*) report=${args[$i]#--output=} ;;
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
if [ -n "$report" ]; then
  if [ -f "$work/$report" ]; then anonymise "$work/$report" >"$work/.report.anon"; else : >"$work/.report.anon"; fi
fi

if [ "${UPDATE_GOLDEN:-}" = 1 ]; then
  cp "$work/.stdout.anon" "$case_dir/expected_stdout.txt"
  echo "$status" >"$case_dir/expected_status"
  if [ -n "$report" ]; then cp "$work/.report.anon" "$case_dir/expected_report.txt"; fi
  echo "updated $case_dir (review every file before committing)"
  exit 0
fi

failed=0
if ! diff -u "$case_dir/expected_stdout.txt" "$work/.stdout.anon"; then
  echo "FAIL: standard output differs"
  failed=1
fi
if [ -n "$report" ]; then
  if ! diff -u "$case_dir/expected_report.txt" "$work/.report.anon"; then
    echo "FAIL: report differs"
    failed=1
  fi
elif [ -e "$case_dir/expected_report.txt" ]; then
  echo "FAIL: expected_report.txt exists but the arguments name no report file"
  failed=1
fi
expected_status=$(tr -d '[:space:]' <"$case_dir/expected_status")
if [ "$status" != "$expected_status" ]; then
  echo "FAIL: exit status $status, expected $expected_status"
  failed=1
fi
if [ $failed -ne 0 ] && [ -s "$work/.stderr" ]; then
  echo "--- standard error:"
  cat "$work/.stderr"
fi
exit $failed
