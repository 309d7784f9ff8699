#!/usr/bin/env python3
"""The yardsticks of the table benchmark (tolvek_base_bench, BM_STab*Load and
BM_SIniFileLoad): python's csv module and configparser loading files of the
same bytes as the benchmark writes. Run it right after the benchmark, on the
same machine, and divide: `python3 bench/engine/base/table_reference.py`."""

import argparse
import configparser
import csv
import os
import resource
import statistics
import tempfile
import time

TAB_COLUMNS = 12
INI_KEYS = 4


def tab_text(rows):
    parts = ["Id\tName\tLevel\tHp\tMp\tAttack\tDefence\tSpeed\tSkill\tModel\tDrop\tNote\r\n"]
    for row in range(1, rows):
        cells = [str(100000 + row), "Monster number %d" % row]
        cells += [str((row * 7919 + column * 104729) % 100000) for column in range(2, TAB_COLUMNS - 1)]
        cells.append("none")
        parts.append("\t".join(cells) + "\r\n")
    return "".join(parts)


def ini_text(sections):
    parts = []
    for section in range(sections):
        parts.append("[Section%d]\r\n" % section)
        for key in range(INI_KEYS):
            parts.append("Key%d = value %d\r\n" % (key, section * key))
    return "".join(parts)


def load_tab(path):
    with open(path, newline="") as file:
        return list(csv.reader(file, delimiter="\t"))


def load_ini(path):
    parser = configparser.ConfigParser()
    parser.read(path)
    return parser


def measure(name, size, text, load, runs):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, name)
        with open(path, "w", newline="") as file:
            file.write(text)
        times = []
        faults = resource.getrusage(resource.RUSAGE_SELF).ru_minflt
        for _ in range(runs):
            start = time.perf_counter()
            load(path)
            times.append(time.perf_counter() - start)
        faults = resource.getrusage(resource.RUSAGE_SELF).ru_minflt - faults
        median = statistics.median(times)
        print("%-22s %7d  bytes %9d  median %9.2f ms  min %9.2f ms  per item %8.0f ns"
              "  faults %7d" % (name, size, os.path.getsize(path), median * 1e3,
                                min(times) * 1e3, median / size * 1e9, faults // runs))


def main():
    # It takes no arguments: --help says what it does, anything else is refused.
    argparse.ArgumentParser(description=__doc__,
                            formatter_class=argparse.RawDescriptionHelpFormatter).parse_args()
    for rows in (10000, 100000):
        measure("csv rows", rows, tab_text(rows), load_tab, 7)
    for sections in (1000, 4000, 16000):
        measure("configparser sections", sections, ini_text(sections), load_ini, 5)


if __name__ == "__main__":
    main()
