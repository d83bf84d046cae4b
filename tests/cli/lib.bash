# Shared by the whole-run tests in tests/cli: sourced, not run on its own.
# cli_setup PATH-TO-QUINDLE makes a scratch folder, enters it, forgets the
# display and keeps the configuration in the folder; run and the expect_*
# checks record failures; cli_finish NAME prints the count and gives the
# script's status.

cli_setup() {
  quindle=$(realpath "$1")
  work=$(mktemp -d)
  trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT
  cd "$work" || exit 1
  unset DISPLAY WAYLAND_DISPLAY
  # The window program remembers its settings: in the scratch folder, never
  # in the user's configuration.
  export XDG_CONFIG_HOME="$work/config"
  failures=0
}

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# run NAME ARGS...: runs the binary, keeping stdout, stderr and status; any
# sanitizer report on stderr is a failure.
run() {
  local name=$1; shift
  "$quindle" "$@" >"$name.out" 2>"$name.err"
  echo $? >"$name.status"
  if grep -qE 'Sanitizer|runtime error:' "$name.err"; then
    fail "$name: sanitizer report"
    head -n 30 "$name.err"
  fi
}

expect_status() { [ "$(cat "$1.status")" = "$2" ] || fail "$1: exit status $(cat "$1.status"), expected $2"; }
expect_line() { grep -aqxF -- "$3" "$1.$2" || fail "$1: no line '$3' in $2"; }
expect_no() { ! grep -aqF -- "$3" "$1.$2" || fail "$1: unexpected '$3' in $2"; }

# expect_examples_as_tsv KIND...: the example lists roles.KIND and
# donations.KIND in the current folder give the report, standard output and
# exit status of roles.tsv and donations.tsv once "LIST, sheet SHEET, row N"
# reads "LIST:N" and the lists' names end in .tsv.  Each kind runs in a
# folder of its own, with report.txt as its report.
expect_examples_as_tsv() {
  local kind output
  for kind in tsv "$@"; do
    mkdir "$kind"
    cp "roles.$kind" "donations.$kind" "$kind/"
    cd "$kind" && run run --form -d 4 -o report.txt "roles.$kind" "donations.$kind"
    cd .. || exit 1
  done
  for kind in "$@"; do
    expect_status "$kind/run" "$(cat tsv/run.status)"
    for output in report.txt run.out; do
      sed -E "s/\\.$kind, sheet [a-z]+, row /.tsv:/; s/\\.$kind/.tsv/g; s|/$kind/|/tsv/|g" "$kind/$output" >"$kind/as-tsv"
      cmp -s "$kind/as-tsv" "tsv/$output" || {
        fail "$kind: $output differs from the tab-separated lists'"
        diff "$kind/as-tsv" "tsv/$output" | head -n 10
      }
    done
  done
}

cli_finish() {
  echo "$1: $failures failed"
  [ "$failures" = 0 ]
}
