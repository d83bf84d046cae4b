#!/usr/bin/env bash
# Installs the Debian packages the project needs to build, test and run,
# skipping the update and install when everything is already there.
set -euo pipefail

packages=(
  g++ make cmake            # the build
  libwxgtk3.2-dev           # the window toolkit, its styled text control (stc) included
  libgtk-3-dev pkg-config   # its GTK underneath, which the window tests drive
  dpkg-dev                  # cpack -G DEB: the package's library dependencies
  man-db                    # the package test reads the manual page
  libcsv-dev                # comma-separated donation lists
  libzip-dev libexpat1-dev  # spreadsheet lists: workbooks are zip archives of XML
  libxlsxwriter-dev         # the worksheet written as a workbook; the reading benchmark's workbook
  zip unzip                 # the hostile workbooks of the tests, the fuzzers' seeds
  libgtest-dev googletest   # unit tests
  xvfb xauth                # window tests and screenshots without a screen
  clang libclang-rt-14-dev  # fuzzing (libFuzzer with the sanitizers)
  time                      # peak memory in the benchmarks
  locales                   # a Turkish locale for the test of keywords in every locale
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Keywords are compared in ASCII whatever the locale; the test of that wants
# a locale whose letter case differs (a second or two to make).
if ! locale -a 2>/dev/null | grep -qix 'tr_TR.utf8'; then
  localedef -i tr_TR -f UTF-8 tr_TR.UTF-8 || echo "install-deps: no Turkish locale made; its test is skipped"
fi
