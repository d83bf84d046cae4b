#!/usr/bin/env python3
"""Slip runner: puts one small slip at a time into core/, builds, runs the
tests and puts the source back.  A tool for a person reviewing the tests;
never run by CTest or CI.

    python3 tests/slips/run.py [--only ID,...] [--core-only] [--core-filter GTEST-FILTER]
                               [--whole REGEX] [--timeout SECONDS] [SLIPS.tsv]

SLIPS.tsv (tests/slips/slips.tsv by default) holds one slip a line, four
fields separated by tabs:

    ID    FILE (under core/)    TEXT AS IT IS    TEXT WITH THE SLIP

TEXT AS IT IS must occur exactly once in the file; {TAB} and {NL} in the
two texts stand for a tab and a line end (a C escape such as \\n is the
source's own text).  Lines starting with # are comments.

The runner refuses to start unless core/ is as committed.  For each slip
it writes the slip, builds the core tests and the quindle program in
build/ (configured already, as scripts/build.sh does), runs
build/tests/core_tests and, unless --core-only, the whole runs
`ctest -R '^(cli|golden)'` without cli.window_mode (it needs quindle-gui),
then writes the file back as it was, whatever happened.  --core-filter
runs only the core tests a gtest filter names and --whole only the whole
runs a ctest regular expression names, for a file that only some tests
reach (the workbook writer: `--core-filter 'WorksheetBook*' --whole
'cli.(libreoffice|hostile|command_line)'`).  Each whole run may take 120
seconds; --timeout gives a longer limit (cli.libreoffice starts LibreOffice
three times and can need more on a loaded machine).  One line per slip
goes to standard output and to build/slips-results.tsv: ID, whether it
built, the core tests that failed, the whole runs that failed ("-" for
none: the slip survived).
"""
import argparse
import os
import re
import subprocess
import sys

ROOT = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", ".."))
BUILD = os.path.join(ROOT, "build")


def unescape(text):
    return text.replace("{TAB}", "\t").replace("{NL}", "\n")


def read_slips(path):
    slips = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) != 4:
                sys.exit(f"{path}:{number}: four tab-separated fields wanted, got {len(fields)}")
            slips.append((fields[0], fields[1], unescape(fields[2]), unescape(fields[3])))
    return slips


def run(command, timeout, cwd=ROOT):
    try:
        done = subprocess.run(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                              errors="replace", timeout=timeout)
        return done.returncode, done.stdout
    except subprocess.TimeoutExpired as e:
        out = e.stdout.decode(errors="replace") if isinstance(e.stdout, bytes) else (e.stdout or "")
        return "timeout", out


def build():
    code, out = run(["cmake", "--build", BUILD, "-j2", "--target", "quindle", "core_tests"], 900)
    return code == 0, out


def core_failures(gtest_filter):
    command = [os.path.join(BUILD, "tests", "core_tests")]
    if gtest_filter:
        command.append("--gtest_filter=" + gtest_filter)
    code, out = run(command, 300)
    if code == "timeout":
        return ["(timeout)"]
    failed = sorted(set(re.findall(r"^\[  FAILED  \] (\S+\.\S+?)(?:,| \(|$)", out, re.M)))
    if code != 0 and not failed:
        failed = [f"(exit {code})"]
    return failed


def whole_run_failures(regex, timeout):
    code, out = run(["ctest", "-j2", "--timeout", str(timeout), "-R", regex, "-E", "window_mode"], 900 + 4 * timeout,
                    cwd=BUILD)
    if code == "timeout":
        return ["(timeout)"]
    return sorted(set(re.findall(r"^\s*\d+ - (\S+) \(", out, re.M)))


def git_clean(path):
    code, out = run(["git", "status", "--porcelain", "--", path], 60)
    return code == 0 and out.strip() == ""


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("slips", nargs="?", default=os.path.join(ROOT, "tests", "slips", "slips.tsv"))
    parser.add_argument("--only", help="comma-separated IDs to run")
    parser.add_argument("--core-only", action="store_true", help="skip the whole runs")
    parser.add_argument("--core-filter", help="gtest filter of the core tests to run (default: all)")
    parser.add_argument("--whole", default="^(cli|golden)", help="ctest regular expression of the whole runs")
    parser.add_argument("--timeout", type=int, default=120, help="seconds each whole run may take")
    args = parser.parse_args()
    slips = read_slips(args.slips)
    if args.only:
        wanted = set(args.only.split(","))
        slips = [s for s in slips if s[0] in wanted]
    if not git_clean("core"):
        sys.exit("core/ has changes: commit or stash them first")
    results = open(os.path.join(BUILD, "slips-results.tsv"), "a", encoding="utf-8")
    for slip_id, name, before, after in slips:
        path = os.path.join(ROOT, "core", name)
        with open(path, encoding="utf-8") as f:
            original = f.read()
        if original.count(before) != 1:
            line = f"{slip_id}\t{name}\tnot applied: the text occurs {original.count(before)} times"
        else:
            try:
                with open(path, "w", encoding="utf-8") as f:
                    f.write(original.replace(before, after))
                built, out = build()
                if not built:
                    line = f"{slip_id}\t{name}\tdoes not build"
                else:
                    core = core_failures(args.core_filter)
                    whole = [] if args.core_only else whole_run_failures(args.whole, args.timeout)
                    line = f"{slip_id}\t{name}\tbuilt\t{' '.join(core) or '-'}\t{' '.join(whole) or '-'}"
            finally:
                with open(path, "w", encoding="utf-8") as f:
                    f.write(original)
        print(line, flush=True)
        results.write(line + "\n")
        results.flush()
    build()  # the build as the sources are
    if not git_clean("core"):
        sys.exit("core/ differs from the commit after the run: look at git diff")


if __name__ == "__main__":
    main()
