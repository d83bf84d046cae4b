#!/usr/bin/env bash
# Installs LibreOffice Calc without its windows, which
# tests/fixtures/sheets/make.sh needs to make the spreadsheet fixtures (they
# are committed) and tests/cli/libreoffice.sh to recalculate the worksheet's
# workbook (skipped without it); scripts/test.sh runs this.  Kept apart
# from install-deps.sh: it is large and the build does not need it.
set -euo pipefail
if ! dpkg-query -W -f='${Status}' libreoffice-calc-nogui 2>/dev/null | grep -q "install ok installed"; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends libreoffice-calc-nogui
fi
