#!/usr/bin/env python3
"""Compiles every header of the project on its own: one translation unit per
header that includes nothing else, syntax only, with the include folders and
definitions of a build (its compile_commands.json) but none of its forced
includes (the build's precompiled GoogleTest header would hide what a header
forgets to include), and the warnings of the build as errors.

    check-headers.py BUILD_DIR [--compiler CXX] [--jobs N] [--source DIR] [HEADER...]

Prints each header that does not compile with the compiler's first lines and
exits 1 when there is one. With GTEST_FILTER set (the test command's filter),
only the headers whose path matches it are checked, the path standing for a
test case's name.

Most of the time goes into the standard library and GoogleTest, which most
headers read. A header is checked with a precompiled header of library
headers that it includes itself, directly or through the project headers it
includes; reading them first cannot hide a missing include, since they come
before any of its own text in any case, and every project header it includes
is checked the same way. A header that compiled is not compiled again while
none of the project files it reads has changed (kept in BUILD_DIR).
"""

import argparse
import concurrent.futures
import fnmatch
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

# The project's folder (the one that holds this script's folder).
SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FOLDERS = ["bench", "client", "engine", "platform", "tests", "tools", "ui"]
WORK_NAME = "header-check"
# Lines of a failing header's output that are printed.
SHOWN_LINES = 12
# Precompiled headers made for one run at most, and the fewest headers one
# must serve to be worth making.
MOST_PRECOMPILED = 8
FEWEST_USERS = 4
# Library headers that may be precompiled: the C++ standard library (names
# without a dot or a folder) and GoogleTest; others may depend on macros a
# project header sets before it includes them.
EXTRA_LIBRARY = {"gtest/gtest.h"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
WARNINGS = ["-Wall", "-Wextra", "-Werror"]


def build_flags(build_dir):
    """The include folders, definitions and language standard of every
    compilation of the build, each once, in the order first seen."""
    with open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8") as f:
        commands = json.load(f)
    flags = []
    seen = set()

    def add(*flag):
        if flag not in seen:
            seen.add(flag)
            flags.extend(flag)

    for entry in commands:
        args = entry.get("arguments") or shlex.split(entry["command"])
        i = 0
        while i < len(args):
            arg = args[i]
            if arg in ("-I", "-isystem", "-iquote", "-D") and i + 1 < len(args):
                add(arg, args[i + 1])
                i += 2
                continue
            if arg.startswith(("-I", "-D", "-std=")):
                add(arg)
            i += 1
    return flags


def project_headers(source):
    headers = []
    for folder in FOLDERS:
        for root, dirs, files in os.walk(os.path.join(source, folder)):
            dirs[:] = sorted(d for d in dirs if d != "build")
            for name in sorted(files):
                if name.endswith(".h"):
                    headers.append(os.path.relpath(os.path.join(root, name), source))
    return headers


def selected(headers, gtest_filter):
    """The headers a GoogleTest filter selects: positive patterns before a
    '-', negative ones after it, each list separated by ':'."""
    if not gtest_filter:
        return headers
    positive, _, negative = gtest_filter.partition("-")
    wanted = [p for p in positive.split(":") if p] or ["*"]
    unwanted = [p for p in negative.split(":") if p]
    return [h for h in headers
            if any(fnmatch.fnmatchcase(h, p) for p in wanted)
            and not any(fnmatch.fnmatchcase(h, p) for p in unwanted)]


def is_precompilable(name):
    return name in EXTRA_LIBRARY or ("." not in name and "/" not in name)


class IncludeScan:
    """The library headers each project header reads, by the text of its
    include lines and those of the project headers it includes. Includes
    inside conditional blocks are left out, so the set never holds more than
    the compiler reads."""

    def __init__(self, source):
        self.source = source
        self.direct = {}
        self.libraries = {}

    def read(self, path):
        if path not in self.direct:
            libraries, projects, depth = set(), [], 0
            try:
                with open(os.path.join(self.source, path), encoding="utf-8",
                          errors="replace") as f:
                    lines = f.read().splitlines()
            except OSError:
                lines = []
            for line in lines:
                text = line.strip()
                if text.startswith(("#if", "# if")):
                    depth += 1
                elif text.startswith(("#endif", "# endif")):
                    depth -= 1
                match = INCLUDE.match(line)
                if not match or depth != 0:
                    continue
                if match.group(1) == "<":
                    libraries.add(match.group(2))
                    continue
                for candidate in (match.group(2),
                                  os.path.join(os.path.dirname(path), match.group(2))):
                    candidate = os.path.normpath(candidate)
                    if os.path.isfile(os.path.join(self.source, candidate)):
                        projects.append(candidate)
                        break
            self.direct[path] = (libraries, projects)
        return self.direct[path]

    def library_headers(self, path):
        if path not in self.libraries:
            found, pending, seen = set(), [path], {path}
            while pending:
                libraries, projects = self.read(pending.pop())
                found |= libraries
                for project in projects:
                    if project not in seen:
                        seen.add(project)
                        pending.append(project)
            self.libraries[path] = found
        return self.libraries[path]


def preprocessed_bytes(compiler, flags, name):
    """The size of a library header once preprocessed: the weight of reading it."""
    result = subprocess.run([compiler, "-x", "c++", "-E", "-P"] + flags + ["-"],
                            input="#include <%s>\n" % name, capture_output=True, text=True)
    return len(result.stdout) if result.returncode == 0 else 0


def choose_precompiled(needs, weights):
    """Up to MOST_PRECOMPILED sets of library headers, chosen one after the
    other for the most weight taken off the headers that may use them, and
    the set each header uses (None for none)."""
    def weight(names):
        return sum(weights.get(name, 0) for name in names)

    best = {header: frozenset() for header in needs}
    candidates = set(needs.values())
    chosen = []
    while len(chosen) < MOST_PRECOMPILED:
        top, top_gain = None, 0
        for candidate in candidates:
            users = [h for h, need in needs.items()
                     if candidate <= need and weight(candidate) > weight(best[h])]
            gain = sum(weight(candidate) - weight(best[h]) for h in users)
            if len(users) >= FEWEST_USERS and gain > top_gain:
                top, top_gain = candidate, gain
        if top is None:
            break
        chosen.append(top)
        candidates.discard(top)
        for header, need in needs.items():
            if top <= need and weight(top) > weight(best[header]):
                best[header] = top
    return {header: (names or None) for header, names in best.items()}


def precompile(compiler, flags, folder, names):
    """A precompiled header of the library headers `names` in `folder`: the
    path to force-include, or None when it cannot be made (the headers are
    then read as text)."""
    text = "".join("#include <%s>\n" % name for name in sorted(names))
    digest = hashlib.sha256(text.encode()).hexdigest()[:16]
    path = os.path.join(folder, "library-%s.h" % digest)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    result = subprocess.run([compiler, "-x", "c++-header"] + WARNINGS + flags
                            + [path, "-o", path + ".gch"], capture_output=True, text=True)
    return path if result.returncode == 0 else None


def stamp(source, path):
    try:
        info = os.stat(os.path.join(source, path))
    except OSError:
        return None
    return [info.st_mtime_ns, info.st_size]


def unchanged(source, entry):
    return entry is not None and all(stamp(source, path) == seen
                                     for path, seen in entry.items())


def read_depfile(source, path):
    """The project files a make-style dependency file names."""
    with open(path, encoding="utf-8") as f:
        text = f.read().replace("\\\n", " ")
    inside = []
    for name in shlex.split(text.partition(":")[2]):
        full = os.path.normpath(os.path.join(source, name))
        if full.startswith(source + os.sep):
            inside.append(os.path.relpath(full, source))
    return inside


def check(source, compiler, flags, header, forced):
    """(header, status, output, the project files it read with their stamps)."""
    with tempfile.TemporaryDirectory() as scratch:
        depfile = os.path.join(scratch, "header.d")
        command = [compiler, "-x", "c++", "-fsyntax-only"] + WARNINGS
        command += ["-MMD", "-MF", depfile, "-MT", "header"] + flags
        if forced:
            command += ["-include", forced]
        result = subprocess.run(command + ["-"], input='#include "%s"\n' % header,
                                capture_output=True, text=True, cwd=source)
        stamps = None
        if result.returncode == 0 and os.path.exists(depfile):
            stamps = {path: stamp(source, path) for path in read_depfile(source, depfile)}
            stamps[header] = stamp(source, header)
    return header, result.returncode, result.stdout + result.stderr, stamps


def load_cache(path, key):
    try:
        with open(path, encoding="utf-8") as f:
            stored = json.load(f)
    except (OSError, ValueError):
        return {}
    return stored.get("headers", {}) if stored.get("key") == key else {}


def save_cache(path, key, headers):
    with open(path + ".tmp", "w", encoding="utf-8") as f:
        json.dump({"key": key, "headers": headers}, f)
    os.replace(path + ".tmp", path)


def report(header, output):
    lines = output.strip().splitlines()
    print("%s does not compile on its own:" % header)
    for line in lines[:SHOWN_LINES]:
        print("    " + line)
    if len(lines) > SHOWN_LINES:
        print("    ...")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir")
    parser.add_argument("--compiler", default=os.environ.get("CXX", "c++"))
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--source", default=SOURCE)
    parser.add_argument("headers", nargs="*")
    args = parser.parse_intermixed_args()
    source = os.path.abspath(args.source)
    flags = build_flags(args.build_dir)
    version = subprocess.run([args.compiler, "--version"], capture_output=True,
                             text=True).stdout
    key = hashlib.sha256(json.dumps([source, args.compiler, version, flags]).encode()).hexdigest()
    work = os.path.join(args.build_dir, WORK_NAME)
    os.makedirs(work, exist_ok=True)
    cache_path = os.path.join(work, "passed.json")
    cache = load_cache(cache_path, key)

    headers = selected(args.headers or project_headers(source),
                       os.environ.get("GTEST_FILTER", ""))
    pending = [h for h in headers if not unchanged(source, cache.get(h))]
    scan = IncludeScan(source)
    needs = {h: frozenset(n for n in scan.library_headers(h) if is_precompilable(n))
             for h in pending}
    failed = []
    # The precompiled headers serve this run only, and take room: they go with it.
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool, \
            tempfile.TemporaryDirectory(dir=work) as scratch:
        names = sorted(set().union(*needs.values())) if needs else []
        weights = dict(zip(names, pool.map(
            lambda n: preprocessed_bytes(args.compiler, flags, n), names)))
        uses = choose_precompiled(needs, weights)
        sets = sorted({names for names in uses.values() if names}, key=sorted)
        forced = dict(zip(sets, pool.map(
            lambda s: precompile(args.compiler, flags, scratch, s), sets)))
        for names in sets:
            users = sum(1 for used in uses.values() if used == names)
            print("precompiled for %d headers: %s" % (users, " ".join(
                "<%s>" % name for name in sorted(names))))
        for header, status, output, stamps in pool.map(
                lambda h: check(source, args.compiler, flags, h, forced.get(uses[h])), pending):
            if status == 0:
                cache[header] = stamps
            else:
                cache.pop(header, None)
                failed.append(header)
                report(header, output)
    save_cache(cache_path, key, cache)
    print("%d headers (%d compiled now, %d library sets precompiled), %d do not compile on "
          "their own" % (len(headers), len(pending), len(sets), len(failed)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
