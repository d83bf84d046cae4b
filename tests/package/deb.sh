#!/usr/bin/env bash
# The Debian package, tested without installing it: cpack -G DEB in the
# build folder, the package unpacked into a scratch folder, the unpacked
# programs run, and the declared dependencies, the desktop entry and the
# manual page checked.
#
#   bash deb.sh BUILD_DIR
set -u
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/out/*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { cat "$work/cpack.log"; echo "FAIL: no package made"; exit 1; }
dpkg-deb -x "$deb" "$work/root"
bin="$work/root/usr/bin"

# The unpacked copy runs on its own.
"$bin/quindle" -v >"$work/version.out" 2>&1 || fail "quindle -v failed: $(cat "$work/version.out")"
grep -qE '^QUINDLE, .* Version 2\.00, ' "$work/version.out" || fail "bad version line: $(cat "$work/version.out")"
# Window mode hands over to the window program beside it in the package,
# which without a display cannot start and says so.
env -u DISPLAY -u WAYLAND_DISPLAY "$bin/quindle" -w >"$work/window.out" 2>&1
grep -q 'GTK' "$work/window.out" || fail "the packaged window program was not started: $(cat "$work/window.out")"

# Dependencies: the C++ runtime and the window toolkit, found by dpkg-shlibdeps.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 'libstdc\+\+6' 'libwxgtk3\.2' 'libwxbase3\.2'; do
  grep -qE "(^|, )$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done

# The menu entry opens the chosen lists in the window; the manual page reads.
entry="$work/root/usr/share/applications/quindlemarr.desktop"
grep -qxF 'Exec=quindle -w %F' "$entry" || fail "desktop entry: Exec is not 'quindle -w %F'"
grep -qxF 'MimeType=text/tab-separated-values;text/csv;text/plain;' "$entry" || fail "desktop entry: MIME types"
[ -f "$work/root/usr/share/icons/hicolor/32x32/apps/quindlemarr.xpm" ] || fail "no icon"
page="$work/root/usr/share/man/man1/quindle.1"
[ -f "$page" ] || fail "no manual page"
if command -v man >/dev/null; then
  MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q -- '-w, --window' || fail "manual page lacks -w"
fi

echo "package: $failures failed"
[ "$failures" = 0 ]
