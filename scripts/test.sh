#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the core
# unit tests, the whole runs of the real binary (headless), the window tests
# under Xvfb, the core unit tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the fuzz targets for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/install-libreoffice.sh # the workbook's test against a real spreadsheet

jobs=$(nproc)

echo "== build and test (build/)"
bash scripts/build.sh
(cd build && ctest --output-on-failure -j"$jobs")

echo "== core tests under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/)"
cmake -S . -B build-asan -DQUINDLE_CORE_ONLY=ON -DQUINDLE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-asan -j"$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j"$jobs")

# ---- whole runs of the real binary under the sanitizers (fuzz/, tests/cli/hostile.sh) ----
# The command-line and golden tests again, against a binary built with
# AddressSanitizer and UndefinedBehaviorSanitizer: any report stops the run
# with a non-zero status, which fails the test.
echo "== command-line and golden tests under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan-full/)"
cmake -S . -B build-asan-full -DQUINDLE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-asan-full -j"$jobs" --target quindle
(cd build-asan-full &&
  ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --output-on-failure -j"$jobs" -R '^(cli|golden)\.' -E '^cli\.(window_mode|libreoffice)$')
# ---- end of the sanitizer block ----

if [ -f fuzz/run.sh ]; then
  echo "== fuzzing"
  bash fuzz/run.sh
fi
