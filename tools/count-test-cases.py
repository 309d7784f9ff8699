#!/usr/bin/env python3
"""Counts the GoogleTest cases a build's tests would run.

    tools/count-test-cases.py BUILD [-R REGEX] [-E REGEX] [-L LABEL] [-LE LABEL]

Asks ctest which tests of BUILD the selection options pick, then asks each GoogleTest program
among them for its cases (--gtest_list_tests, which honours GTEST_FILTER from the environment)
and prints how many there are in all. The test commands use it to refuse a filter that selects
nothing instead of reporting a run of no case as a pass. Status 0 with the count; 2 for bad
arguments or a build without tests; 1 when a program cannot list its cases.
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


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    for option in ("-R", "-E", "-L", "-LE"):
        parser.add_argument(option, dest=option.strip("-"), metavar="VALUE")
    args = parser.parse_args()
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
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 1) as pool:
        counts = list(pool.map(listed_cases, programs))
    broken = [p for p, n in zip(programs, counts) if n is None]
    if broken:
        print("count-test-cases.py: cannot list the cases of " + ", ".join(broken),
              file=sys.stderr)
        return 1
    print(sum(counts))
    return 0


if __name__ == "__main__":
    sys.exit(main())
