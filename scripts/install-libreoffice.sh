#!/usr/bin/env bash
# Installs LibreOffice Calc without its windows, which only
# tests/fixtures/sheets/make.sh needs (to make the spreadsheet fixtures the
# tests read; they are committed, so neither the build nor the tests need
# it).  Kept apart from install-deps.sh: it is large.
set -euo pipefail
if ! dpkg-query -W -f='${Status}' libreoffice-calc-nogui 2>/dev/null | grep -q "install ok installed"; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends libreoffice-calc-nogui
fi
