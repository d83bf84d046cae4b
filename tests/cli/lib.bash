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

cli_finish() {
  echo "$1: $failures failed"
  [ "$failures" = 0 ]
}
