#!/usr/bin/env bash
# Installs what is missing, builds build/quindle and runs it on the bundled
# example lists with the Schedule A worksheet, writing report.txt and
# showing it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
echo
echo "== build/quindle --form -o report.txt examples/roles.tsv examples/donations.tsv"
status=0
build/quindle --form -o report.txt examples/roles.tsv examples/donations.tsv || status=$?
echo
echo "== report.txt"
cat report.txt
exit "$status"
