#!/usr/bin/env bash
# Nothing lost where the real binary reads and writes files: writes that
# fail (a full disk, a reader of standard output that went away), a read
# that fails in the middle of a list, standard output shared with the report
# file or closed, a list named twice, and relative names without a working
# folder.  Each run must end with the message that says what went wrong and
# the exit status of a failed run, with nothing credited twice and nothing
# dropped without a word.  (Lines whose bytes are odd, NUL bytes and lines
# past 510 characters, are among the hostile inputs.)
#
# Also run against a sanitizer build of the binary (scripts/test.sh).
set -u
fixtures=$(realpath "$(dirname "$0")/../fixtures/cli")
source "$(dirname "$0")/lib.bash"
cli_setup "$1"

cp "$fixtures/small.tsv" .
full_error="? ERROR: Writing the report file /dev/full failed: $(printf 'No space left on device')"
stdout_error="? ERROR: Writing standard output failed: No space left on device"

# expect_status_of NAME STATUS EXPECTED: for runs that run cannot make.
expect_status_of() { [ "$2" = "$3" ] || fail "$1: exit status $2, expected $3"; }

# The reference: a run whose every write succeeds.
run good -o good.txt small.tsv
expect_status good 0
expect_line good txt "! INFO: No errors."

# ---- writes that fail ----

# A report file on a full disk: the failure is an error on standard output
# and standard error, counted in the closing counts.
run fullreport -o /dev/full small.tsv
expect_status fullreport 1
expect_line fullreport out "$full_error"
expect_line fullreport err "$full_error"
expect_line fullreport out "! INFO: 1 Error reading and reporting on donation list(s)."

# Standard output on a full disk, with and without a report file: the
# failure reaches standard error, and the report file when there is one,
# whose closing counts count it.
"$quindle" small.tsv >/dev/full 2>fullout.err
expect_status_of fullout $? 1
expect_line fullout err "$stdout_error"
"$quindle" -o fullboth.txt small.tsv >/dev/full 2>fullboth.err
expect_status_of fullboth $? 1
expect_line fullboth err "$stdout_error"
expect_line fullboth txt "$stdout_error"
expect_line fullboth txt "! INFO: 1 Error reading and reporting on donation list(s)."

# A reader of standard output that goes away (head) after the first line of
# a long run: the program is not killed by SIGPIPE, the report file is
# written whole, the failure is in it and on standard error.
for i in $(seq 1 3000); do printf 'Donor %d\t1/1/2021\tx%d\n' "$i" "$i"; done >many.tsv
"$quindle" -d 4 -o many-ref.txt many.tsv >/dev/null 2>&1
"$quindle" -d 4 -o piped.txt many.tsv 2>piped.err | head -n 1 >piped.out
expect_status_of piped "${PIPESTATUS[0]}" 1
pipe_error="? ERROR: Writing standard output failed: Broken pipe"
expect_line piped err "$pipe_error"
expect_line piped txt "$pipe_error"
# Apart from that error and the count that counts it, the report is the
# report of the run whose writes all succeeded.
grep -vxF -e "$pipe_error" -e "! INFO: 3001 Errors reading and reporting on donation list(s)." piped.txt >piped.rest
grep -vxF -e "! INFO: 3000 Errors reading and reporting on donation list(s)." many-ref.txt >many-ref.rest
cmp -s piped.rest many-ref.rest || fail "piped: the report file differs from a run with all writes done"

# ---- a read that fails in the middle of a list ----

# A small library preloaded into the program makes the n-th call of read(2)
# on the list named by FAIL_READ_PATH (the same device and inode, so the
# descriptor it was given does not matter) fail with EIO, as a failing disk
# or network share would.  The reader takes 64 KiB a call: the second call
# fails, after the first 65536 bytes.
cat >failread.c <<'EOF'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

ssize_t read(int fd, void* buffer, size_t size) {
    static ssize_t (*real)(int, void*, size_t);
    static int calls;
    if (real == NULL) real = (ssize_t(*)(int, void*, size_t))dlsym(RTLD_NEXT, "read");
    const char* path = getenv("FAIL_READ_PATH");
    const char* call = getenv("FAIL_READ_CALL");
    struct stat opened, named;
    if (path && call && fstat(fd, &opened) == 0 && stat(path, &named) == 0 && opened.st_dev == named.st_dev &&
        opened.st_ino == named.st_ino && ++calls == atoi(call)) {
        errno = EIO;
        return -1;
    }
    return real(fd, buffer, size);
}
EOF
if cc -shared -fPIC -o failread.so failread.c -ldl 2>failread.log; then
  for i in $(seq 1 5000); do printf 'Donor %d\t1/1/2021\t1\n' "$((i % 50))"; done >share.tsv
  before=$(head -c 65536 share.tsv | tr -cd '\n' | wc -c) # whole lines in the bytes read
  # A program built with AddressSanitizer wants its runtime first among the
  # preloaded libraries; told not to check, it works behind this one.
  FAIL_READ_PATH=$work/share.tsv FAIL_READ_CALL=2 LD_PRELOAD=$work/failread.so \
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 run readfail -o readfail.txt share.tsv
  expect_status readfail 1
  expect_line readfail txt "? ERROR: Reading $work/share.tsv failed at line $((before + 1)): Input/output error"
  expect_line readfail txt "!        $before funding amounts seen"
  expect_line readfail txt "! Total of all years \$$before.00"
  expect_line readfail txt "! INFO: 1 Error reading and reporting on donation list(s)."
else
  fail "readfail: the preload library does not build: $(cat failread.log)"
fi

# ---- standard output shared with the report file, or closed ----

# The report file is the file standard output writes to, under any name:
# written once, as when the report goes to standard output.
run plain small.tsv
for name in /dev/stdout shared.txt; do
  "$quindle" -o "$name" small.tsv >shared.txt 2>shared.err
  expect_status_of "shared ($name)" $? 0
  full=$name; [ "$name" = shared.txt ] && full=$work/shared.txt
  { printf '! Writing result to = %s\n' "$full"
    printf '! QUINDLE 2(4)-11\n'
    grep -m 1 '^!    Written by ' good.txt
    printf '! \n'
    cat plain.out; } >shared.expected
  cmp -s shared.txt shared.expected || fail "shared ($name): not the report written once: $(diff shared.expected shared.txt | head -n 5)"
done

# Standard output closed: the report file does not take its place, so no
# console line lands in it.
"$quindle" -o closed.txt small.tsv >&- 2>closed.err
expect_status_of closed $? 0
cmp -s closed.txt good.txt || fail "closed: the report file differs from the reference: $(diff good.txt closed.txt | head -n 5)"

# ---- a list named twice ----

# Under any spelling of its name (a hard link included) a list is read
# once; the second naming is an arguments error, and nothing counts twice.
ln small.tsv hard.tsv
for second in ./small.tsv "$work/small.tsv" hard.tsv; do
  run twice -o twice.txt small.tsv "$second"
  expect_status twice 1
  expect_line twice txt "! Argument-Issue: Donation list $(realpath -s "$second") is read already in this run; it is not read again"
  [ "$(grep -c '^!        2 funding amounts seen$' twice.txt)" = 1 ] || fail "twice ($second): the list was read again"
  grep -qx '! Total of all years \$1750.00' twice.txt || fail "twice ($second): the totals are not those of one reading"
done

# ---- no working folder ----

# Relative names with the working folder deleted are refused, never taken
# from the root: neither /etc/hostname is read nor a report written there.
mkdir gone
report=quindle-test-$$.txt
(cd gone && rmdir ../gone && "$quindle" -o "$report" etc/hostname >"$work/gone.out" 2>"$work/gone.err"
 echo $? >"$work/gone.status")
expect_status gone 1
expect_line gone out "! Argument-Issue: The working folder can not be found for the relative name $report: No such file or directory"
expect_line gone out "! Argument-Issue: The working folder can not be found for the relative name etc/hostname: No such file or directory"
expect_no gone out "From /etc/hostname"
[ ! -e "/$report" ] || { fail "gone: a report file was written at the root"; rm -f "/$report"; }

cli_finish "input and output"
