#!/usr/bin/env python3
"""Counts the GoogleTest cases a build's tests would run.

    tools/count-test-cases.py BUILD [-R REGEX] [-E REGEX] [-L LABEL] [-LE LABEL] [--each]

Asks ctest which tests of BUILD the selection options pick, then asks each GoogleTest program
among them for its cases (--gtest_list_tests, which honours GTEST_FILTER from the environment)
and the include check among them for the files it would check (check-includes.py --list, which
honours GTEST_FILTER too: each file is a case of that test), and prints how many there are in
all; with --each, three numbers instead: the GoogleTest cases, the programs that have one of
them, the include check's files. The test commands use it to refuse a filter that selects
nothing instead of reporting a run of no case as a pass, and to say what each phase ran. Status
0 with the count; 2 for bad arguments or a build without tests; 1 when a program cannot list its
cases.
"""

import argparse
import concurrent.futures
import json
import os
import subprocess
import sys


def tests_of(build, selection):
    """The commands of the tests ctest selects in `build`."""
    result = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"] + selection,
                            capture_output=True, text=True)
    if result.returncode != 0:
        return None
    return [t.get("command", []) for t in json.loads(result.stdout).get("tests", [])]


def listed_cases(program):
    """The number of cases `program` lists, or None when it cannot list them."""
    # Sharding variables would cut the list to one shard: the whole program counts.
    env = {k: v for k, v in os.environ.items() if not k.startswith("GTEST_SHARD")}
    env.pop("GTEST_TOTAL_SHARDS", None)
    result = subprocess.run([program, "--gtest_list_tests"], capture_output=True, text=True,
                            env=env)
    if result.returncode != 0:
        return None
    # A case is an indented line under its suite's line.
    return sum(1 for line in result.stdout.splitlines() if line.startswith("  "))


def checked_files(command):
    """The number of files the include check run by `command` would check, or None."""
    result = subprocess.run(command + ["--list"], capture_output=True, text=True)
    if result.returncode != 0:
        return None
    return sum(1 for line in result.stdout.splitlines() if line)


def is_include_check(command):
    return any(os.path.basename(word) == "check-includes.py" for word in command)


def main():
    parser = argparse.ArgumentParser(
        usage="%(prog)s BUILD [-R REGEX] [-E REGEX] [-L LABEL] [-LE LABEL] [--each]",
        description=__doc__.split("\n\n", 2)[2], formatter_class=argparse.RawDescriptionHelpFormatter)
    # BUILD is checked below, so that an option the script does not know is named first.
    parser.add_argument("build", metavar="BUILD", nargs="?", help="a build folder with tests")
    for option in ("-R", "-E", "-L", "-LE"):
        parser.add_argument(option, dest=option.strip("-"), metavar="VALUE",
                            help="goes to ctest: the tests it selects")
    parser.add_argument("--each", action="store_true",
                        help="print the cases, their programs and the include check's files")
    args = parser.parse_args()
    if args.build is None:
        parser.error("a BUILD folder is needed")
    if not os.path.isfile(os.path.join(args.build, "CTestTestfile.cmake")):
        parser.error("no tests in '%s' (build them first: ./run-tests.sh)" % args.build)
    selection = []
    for option in ("R", "E", "L", "LE"):
        value = getattr(args, option)
        if value is not None:
            selection += ["-" + option, value]
    commands = tests_of(args.build, selection)
    if commands is None:
        parser.error("ctest cannot list the tests of '%s'" % args.build)
    # Only programs run with GoogleTest's options are asked: any other command would run.
    programs = sorted({c[0] for c in commands
                       if c and any(word.startswith("--gtest") for word in c[1:])})
    checks = [c for c in commands if c and is_include_check(c)]
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 1) as pool:
        counts = list(pool.map(listed_cases, programs))
        files = list(pool.map(checked_files, checks))
    broken = [p for p, n in zip(programs, counts) if n is None]
    broken += [" ".join(c) for c, n in zip(checks, files) if n is None]
    if broken:
        print("count-test-cases.py: cannot list the cases of " + ", ".join(broken),
              file=sys.stderr)
        return 1
    if args.each:
        print(sum(counts), sum(1 for n in counts if n > 0), sum(files))
    else:
        print(sum(counts) + sum(files))
    return 0


if __name__ == "__main__":
    sys.exit(main())
