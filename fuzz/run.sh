#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each of them for a bounded time.
#
#   FUZZ_SECONDS  seconds of fuzzing per target (default 60; 0 only replays
#                 the regressions and the seed corpus)
#   FUZZ_TARGETS  targets to run (default: "line batch date csv xlsx ods prioryear")
#   FUZZ_BUILD    build directory (default: build-fuzz/ at the top of the tree)
#
# First every input under fuzz/regressions/<target>/ is replayed, then the
# target fuzzes from its seed corpus (made from examples/ and
# tests/fixtures/) and the corpus it kept from earlier runs.  Any crash,
# sanitizer report, failed check, timeout or memory blow-up ends the script
# with a non-zero status; the input that caused it is left in
# <build>/findings/<target>/ and belongs in fuzz/regressions/<target>/ once
# the fault is fixed.
set -euo pipefail
fuzz=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$fuzz")
build=${FUZZ_BUILD:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-60}
targets=${FUZZ_TARGETS:-line batch date csv xlsx ods prioryear}
cxx=${CXX_FUZZ:-clang++}

mkdir -p "$build/obj"
cd "$build"

# ---- build ----
flags=(-std=c++17 -g -O1 -Wall -Wextra -Wformat=2 -fno-omit-frame-pointer
       -fsanitize=address,undefined -fno-sanitize-recover=all -I"$root/core")
headers=("$root"/core/*.h "$fuzz"/*.h "$root"/tests/core/sheet_support.h)

# compile SOURCE: the object file, rebuilt when the source or any header is newer.
compile() {
  local source=$1 object
  object="obj/$(basename "$(dirname "$source")")_$(basename "$source" .cpp).o"
  local stale=0
  [ -f "$object" ] || stale=1
  if [ "$stale" = 0 ]; then
    for file in "$source" "${headers[@]}"; do [ "$file" -nt "$object" ] && stale=1; done
  fi
  if [ "$stale" = 1 ]; then
    "$cxx" "${flags[@]}" -fsanitize=fuzzer-no-link -c "$source" -o "$object"
  fi
  echo "$object"
}

core_objects=()
for source in "$root"/core/*.cpp "$fuzz/fuzz_hooks.cpp"; do core_objects+=("$(compile "$source")"); done
for target in $targets; do
  object=$(compile "$fuzz/fuzz_$target.cpp")
  "$cxx" "${flags[@]}" -fsanitize=fuzzer "$object" "${core_objects[@]}" -lcsv -lzip -lexpat -lxlsxwriter -o "fuzz_$target"
done

# ---- seed corpus ----
inputs=()
for dir in "$root/examples" "$root/tests/fixtures"; do
  [ -d "$dir" ] && while IFS= read -r -d '' file; do inputs+=("$file"); done < <(find "$dir" -type f -size -64k -print0 | sort -z)
done

# le8 VAR VALUE: VAR = VALUE as eight little-endian bytes, written as printf escapes.
le8() {
  local i byte out=""
  for i in 0 1 2 3 4 5 6 7; do printf -v byte '\\x%02x' $((($2 >> (8 * i)) & 255)); out+=$byte; done
  printf -v "$1" '%s' "$out"
}
le8 zero 0; le8 minus_one -1; le8 year_2021 2021; le8 year_index 131; le8 year_2019 2019; le8 gift 1000000

rm -rf seeds && mkdir -p seeds/line seeds/batch seeds/date seeds/csv seeds/xlsx seeds/ods seeds/prioryear
n=0
for file in ${inputs[@]+"${inputs[@]}"}; do
  n=$((n + 1))
  # batch: level 0 with the year from the data and no worksheet, level 4
  # with 2021, the worksheet, its CSV file, a gift and the first year 2019,
  # a read that fails half way, and level 0 with tax years from March while
  # reading and from April at analysis (70 = 14 * 5 + 0, 14 % 12 = 2,
  # 70 / 60 = 1).
  { printf "\\x00\\x00$zero\\x00\\x00\\x00$zero$zero"; cat "$file"; } >"seeds/batch/$n"
  { printf "\\x04\\x02$year_2021\\x00\\x07\\x02$year_2019$gift"; cat "$file"; } >"seeds/batch/$n-2021"
  # that in whole dollars with Part II shown (0x2f), and level 0 in whole
  # dollars with Part III shown, the worksheet, its CSV file and a gift
  # (0x37);
  { printf "\\x04\\x02$year_2021\\x00\\x2f\\x02$year_2019$gift"; cat "$file"; } >"seeds/batch/$n-whole-ii"
  { printf "\\x00\\x00$zero\\x00\\x37\\x00$zero$gift"; cat "$file"; } >"seeds/batch/$n-whole-iii"
  { printf "\\x00\\x00$zero\\x80\\x00\\x00$zero$zero"; cat "$file"; } >"seeds/batch/$n-fails"
  { printf "\\x46\\x00$zero\\x00\\x00\\x00$zero$zero"; cat "$file"; } >"seeds/batch/$n-fiscal"
  # batch as comma-separated values; csv: the list as comma-separated
  # values and as tab-separated lines, the first with the columns 2,1,4, and
  # failing half way in a window.
  { printf "\\x81\\x00$zero\\x00\\x00\\x00$zero$zero"; cat "$file"; } >"seeds/batch/$n-csv"
  { printf '\x00'; cat "$file"; } >"seeds/csv/$n"
  { printf '\x0c'; cat "$file"; } >"seeds/csv/$n-tabs"
  { printf '\x12%s\n' '2,1,4'; cat "$file"; } >"seeds/csv/$n-columns"
  { printf '\xa0'; cat "$file"; } >"seeds/csv/$n-fails"
  # prioryear: the file as last year's worksheet CSV, in cents and both
  # Parts, and in whole dollars with Part III alone and a donor of $3,000.
  { printf '\x00'; cat "$file"; } >"seeds/prioryear/$n"
  { printf '\x35'; cat "$file"; } >"seeds/prioryear/$n-whole-iii"
  # line: each line at its own number, batch-style (position -1) and in a
  # viewer at the debugging level; date: the second field of each line.
  lineno=0
  while IFS= read -r line || [ -n "$line" ]; do
    lineno=$((lineno + 1))
    le8 number "$lineno"
    printf "\\x00$number$minus_one%s" "$line" >"seeds/line/$n-$lineno"
    printf "\\x84$number$zero%s" "$line" >"seeds/line/$n-$lineno-w"
    rest=${line#*$'\t'}
    [ "$rest" != "$line" ] && printf '/%s' "${rest%%$'\t'*}" >"seeds/date/$n-$lineno"
    [ "$lineno" -lt 100 ] || break
  done <"$file"
done
# Every seed list in one run, as several files.
if [ "$n" -gt 1 ]; then
  { printf "\\x02\\x01$year_index\\x00\\x03\\x00$zero$zero"
    first=1
    for file in "${inputs[@]}"; do
      [ "$first" = 1 ] || printf '\n====FILE====\n'
      first=0
      cat "$file"
    done; } >seeds/batch/all
fi
# A table grown past its first 512 names, at the testing level, final year
# 2021.
{ printf "\\x03\\x02$year_2021\\x00\\x07\\x02$year_2019$gift"
  for i in $(seq 1 520); do printf 'N%d\t1/%d/20\t%d\n' "$i" $((i % 28 + 1)) "$i"; done; } >seeds/batch/full-table
# xlsx and ods: each workbook of the fixtures whole, and its parts one by
# one in a workbook otherwise made by the target (fuzz_workbook.h: settings
# 0x01 whole, 0x00/0x02/0x04/0x06 part 0 to 3 deflated, 0x18 part 0
# stored with --sheet naming the second sheet).
for file in ${inputs[@]+"${inputs[@]}"}; do
  case "$file" in *.xlsx) kind=xlsx ;; *.ods) kind=ods ;; *) continue ;; esac
  n=$((n + 1))
  { printf '\x01'; cat "$file"; } >"seeds/$kind/$n"
  if [ "$kind" = xlsx ]; then
    parts=("xl/worksheets/sheet1.xml:\x00" "xl/worksheets/sheet2.xml:\x18" "xl/sharedStrings.xml:\x02"
           "xl/styles.xml:\x04" "xl/workbook.xml:\x06")
  else
    parts=("content.xml:\x00" "content.xml:\x18" "META-INF/manifest.xml:\x02")
  fi
  for part in "${parts[@]}"; do
    unzip -p "$file" "${part%%:*}" >"seeds/$kind/part" 2>/dev/null || continue
    { printf "${part##*:}"; cat "seeds/$kind/part"; } >"seeds/$kind/$n-$(basename "${part%%:*}")-${part##*:\\x}"
  done
  rm -f "seeds/$kind/part"
done
m=0
while IFS= read -r date; do
  m=$((m + 1))
  { printf '/'; printf '%s' "$date"; } >"seeds/date/list-$m"
done <"$fuzz/seeds/dates.txt"

# ---- replay and fuzz ----
declare -A max_len=([line]=4096 [batch]=16384 [date]=128 [csv]=16384 [xlsx]=65536 [ods]=65536 [prioryear]=16384)
for target in $targets; do
  mkdir -p "corpus/$target" "findings/$target"
  options=(-timeout=20 -rss_limit_mb=2048 -max_len="${max_len[$target]:-4096}"
           -artifact_prefix="findings/$target/" -print_final_stats=1)
  [ "$target" = date ] || options+=(-dict="$fuzz/quindle.dict")
  regressions=("$fuzz/regressions/$target"/*)
  if [ -e "${regressions[0]}" ]; then
    echo "== fuzz_$target: replaying ${#regressions[@]} regression input(s)"
    "./fuzz_$target" "${options[@]}" "${regressions[@]}" >"findings/$target/replay.log" 2>&1 ||
      { tail -n 40 "findings/$target/replay.log"; echo "fuzz_$target: a regression input fails again"; exit 1; }
  fi
  if [ "$seconds" = 0 ]; then
    echo "== fuzz_$target: running the seed corpus once"
    "./fuzz_$target" "${options[@]}" -runs=0 "corpus/$target" "seeds/$target" >"findings/$target/fuzz.log" 2>&1 ||
      { tail -n 60 "findings/$target/fuzz.log"; echo "fuzz_$target: FINDING (see $build/findings/$target/)"; exit 1; }
  else
    echo "== fuzz_$target: fuzzing for $seconds s"
    "./fuzz_$target" "${options[@]}" -max_total_time="$seconds" "corpus/$target" "seeds/$target" \
      >"findings/$target/fuzz.log" 2>&1 ||
      { tail -n 60 "findings/$target/fuzz.log"; echo "fuzz_$target: FINDING (see $build/findings/$target/)"; exit 1; }
  fi
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+ +DONE)' "findings/$target/fuzz.log" || true
  grep -E '^#[0-9]+' "findings/$target/fuzz.log" | tail -n 1 || true
done
echo "fuzzing: no finding"
