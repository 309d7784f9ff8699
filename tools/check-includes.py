#!/usr/bin/env python3
"""Compiles every header of the project, and every source of the program
and its tools, on its own, so that each includes what it uses: one
translation unit per header that includes nothing else, and each source
as the build compiles it but alone, syntax only, with the include folders
and definitions of a build (its compile_commands.json) but none of its
forced includes (the build's precompiled GoogleTest header would hide what
a file forgets to include), and the warnings of the build as errors. A
build in batches of sources (unity build) hides a source's missing include
behind the sources before it in its batch; this check finds it.

    check-includes.py BUILD_DIR [--compiler CXX] [--jobs N] [--source DIR] [--list] [FILE...]

Prints each file that does not compile with the compiler's first lines and
exits 1 when there is one. With GTEST_FILTER set (the test command's filter),
only the files whose path matches it are checked, the path standing for a
test case's name. With --list it prints the files it would check, one a line,
and compiles nothing (the test command counts them as the check's cases).

A source is compiled with the include folders and definitions of the target
that compiles it (once for each different set, when several targets compile
it); so is a source of a test program, which is checked only when named. A
header that a source includes before anything else is checked by that
source's compilation, which reads it with nothing before it; the other
headers are compiled on their own with the definitions of every compilation.

Most of the time goes into the standard library and GoogleTest, which most
files read. A file is checked with a precompiled header of library headers
that it includes itself, directly or through the project headers it
includes (for a source, those its first header reads); reading them first
cannot hide a missing include, since they come before any of its own text in
any case, and every project header it includes is checked the same way. A
file that compiled is not compiled again while none of the project files it
reads has changed (kept in BUILD_DIR).
"""

import argparse
import concurrent.futures
import fnmatch
import hashlib
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

# The project's folder (the one that holds this script's folder).
SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The folders whose headers are checked.
FOLDERS = ["bench", "client", "engine", "platform", "tests", "tools", "ui"]
# The folders whose sources are checked: the program and its tools, which the
# release build and the plain build compile each on its own. The test
# programs' sources are compiled in batches by every build of the test command.
SOURCE_FOLDERS = ["client", "engine", "platform", "tools", "ui"]
WORK_NAME = "include-check"
# Lines of a failing file's output that are printed.
SHOWN_LINES = 12
# Precompiled headers made for one run at most, and the fewest files one
# must serve to be worth making.
MOST_PRECOMPILED = 8
FEWEST_USERS = 4
# Library headers that may be precompiled: the C++ standard library (names
# without a dot or a folder) and GoogleTest; others may depend on macros a
# project header sets before it includes them.
EXTRA_LIBRARY = {"gtest/gtest.h"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# A batch of a unity build names its sources by absolute path.
UNITY_MEMBER = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
WARNINGS = ["-Wall", "-Wextra", "-Werror"]
# A header compiled on its own: nothing in the unit uses what it defines, so
# warnings of file-local functions and constants left unused or undefined say
# nothing of the header (binding fragments define functions their generated
# file registers). The names clang gives them; GCC warns of neither in a header.
HEADER_UNUSED = ["-Wno-unused-function", "-Wno-unused-const-variable"]
HEADER_UNUSED_CLANG = ["-Wno-undefined-internal"]
PAIRED = ("-I", "-isystem", "-iquote", "-idirafter", "-D")


def compile_flags(args):
    """The include folders, definitions and language standard of one
    compilation's arguments, in their order, each a tuple."""
    flags = []
    i = 0
    while i < len(args):
        arg = args[i]
        if arg in PAIRED and i + 1 < len(args):
            flags.append((arg, args[i + 1]))
            i += 2
            continue
        if arg.startswith(("-I", "-D", "-std=", "-idirafter")):
            flags.append((arg,))
        i += 1
    return flags


def flatten(flags):
    return [part for flag in flags for part in flag]


def batch_members(path):
    """The sources a unity batch includes, or None for a plain source."""
    if os.sep + "Unity" + os.sep not in path or not path.endswith((".cxx", ".cpp")):
        return None
    members = []
    try:
        with open(path, encoding="utf-8") as f:
            for line in f:
                match = UNITY_MEMBER.match(line)
                if match:
                    members.append(os.path.normpath(match.group(1)))
    except OSError:
        return None
    return members


def read_build(build_dir, source):
    """The flags of every compilation of the build, each once, in the order
    first seen (for the headers), and each source of the project the build
    compiles with the flag sets it is compiled with (those of the test
    programs too: one named on the command line is compiled with the flags of
    its own target, not with those of every compilation, whose include
    folders may hold another library's header of the same name)."""
    with open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8") as f:
        commands = json.load(f)
    union, seen = [], set()
    sources = {}
    for entry in commands:
        args = entry.get("arguments") or shlex.split(entry["command"])
        flags = compile_flags(args)
        for flag in flags:
            if flag not in seen:
                seen.add(flag)
                union.append(flag)
        path = os.path.normpath(os.path.join(entry.get("directory", ""), entry["file"]))
        for member in batch_members(path) or [path]:
            if not member.startswith(source + os.sep):
                continue
            name = os.path.relpath(member, source)
            sets = sources.setdefault(name, [])
            if flatten(flags) not in sets:
                sets.append(flatten(flags))
    return flatten(union), sources


def project_headers(source):
    headers = []
    for folder in FOLDERS:
        for root, dirs, files in os.walk(os.path.join(source, folder)):
            dirs[:] = sorted(d for d in dirs if d != "build")
            for name in sorted(files):
                if name.endswith(".h"):
                    headers.append(os.path.relpath(os.path.join(root, name), source))
    return headers


def selected(paths, gtest_filter):
    """The paths a GoogleTest filter selects: positive patterns before a
    '-', negative ones after it, each list separated by ':'."""
    if not gtest_filter:
        return paths
    positive, _, negative = gtest_filter.partition("-")
    wanted = [p for p in positive.split(":") if p] or ["*"]
    unwanted = [p for p in negative.split(":") if p]
    return [p for p in paths
            if any(fnmatch.fnmatchcase(p, w) for w in wanted)
            and not any(fnmatch.fnmatchcase(p, u) for u in unwanted)]


def is_precompilable(name):
    return name in EXTRA_LIBRARY or ("." not in name and "/" not in name)


class IncludeScan:
    """The library headers each project file reads, by the text of its
    include lines and those of the project headers it includes, and the
    project header it includes before anything else. Includes inside
    conditional blocks are left out, so the set never holds more than the
    compiler reads."""

    def __init__(self, source):
        self.source = source
        self.direct = {}
        self.libraries = {}

    def read(self, path):
        if path not in self.direct:
            try:
                with open(os.path.join(self.source, path), encoding="utf-8",
                          errors="replace") as f:
                    lines = f.read().splitlines()
            except OSError:
                lines = []
            libraries, projects, depth = set(), [], 0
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
                project = self.resolve(path, match.group(2))
                if project:
                    projects.append(project)
            self.direct[path] = (libraries, projects, self.leading_header(path, lines))
        return self.direct[path]

    def leading_header(self, path, lines):
        """The project header of the first line that is not blank or a
        comment, when that line includes one."""
        in_comment = False
        for line in lines:
            text = line.strip()
            if in_comment:
                in_comment = "*/" not in text
                continue
            if not text or text.startswith("//"):
                continue
            if text.startswith("/*"):
                in_comment = "*/" not in text[2:]
                continue
            match = INCLUDE.match(line)
            if match and match.group(1) == '"':
                return self.resolve(path, match.group(2))
            return None
        return None

    def resolve(self, path, name):
        for candidate in (name, os.path.join(os.path.dirname(path), name)):
            candidate = os.path.normpath(candidate)
            if os.path.isfile(os.path.join(self.source, candidate)):
                return candidate
        return None

    def first_header(self, path):
        """The project header a file includes before anything else, or None."""
        return self.read(path)[2]

    def library_headers(self, path):
        if path not in self.libraries:
            found, pending, seen = set(), [path], {path}
            while pending:
                libraries, projects, _ = self.read(pending.pop())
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
    other for the most weight taken off the files that may use them, and
    the set each file uses (None for none)."""
    def weight(names):
        return sum(weights.get(name, 0) for name in names)

    best = {key: frozenset() for key in needs}
    candidates = set(needs.values())
    chosen = []
    while len(chosen) < MOST_PRECOMPILED:
        top, top_gain = None, 0
        for candidate in candidates:
            users = [k for k, need in needs.items()
                     if candidate <= need and weight(candidate) > weight(best[k])]
            gain = sum(weight(candidate) - weight(best[k]) for k in users)
            if len(users) >= FEWEST_USERS and gain > top_gain:
                top, top_gain = candidate, gain
        if top is None:
            break
        chosen.append(top)
        candidates.discard(top)
        for key, need in needs.items():
            if top <= need and weight(top) > weight(best[key]):
                best[key] = top
    return {key: (names or None) for key, names in best.items()}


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


class Unit:
    """One compilation of the check: a header on its own, or a source with
    the flags of a target that compiles it."""

    def __init__(self, path, flags, is_source):
        self.path = path
        self.flags = flags
        self.is_source = is_source
        # A source compiled with several flag sets has an entry per set.
        digest = hashlib.sha256(json.dumps(flags).encode()).hexdigest()[:12]
        self.key = "%s@%s" % (path, digest) if is_source else path


def check(source, compiler, unit, forced):
    """(unit, status, output, the project files it read with their stamps)."""
    with tempfile.TemporaryDirectory() as scratch:
        depfile = os.path.join(scratch, "unit.d")
        command = [compiler, "-x", "c++", "-fsyntax-only"] + WARNINGS
        if not unit.is_source:
            command += HEADER_UNUSED
            if "clang" in os.path.basename(compiler):
                command += HEADER_UNUSED_CLANG
        command += ["-MMD", "-MF", depfile, "-MT", "unit"] + unit.flags
        if forced:
            command += ["-include", forced]
        if unit.is_source:
            result = subprocess.run(command + [unit.path], capture_output=True, text=True,
                                    cwd=source)
        else:
            result = subprocess.run(command + ["-"], input='#include "%s"\n' % unit.path,
                                    capture_output=True, text=True, cwd=source)
        stamps = None
        if result.returncode == 0 and os.path.exists(depfile):
            stamps = {path: stamp(source, path) for path in read_depfile(source, depfile)}
            stamps[unit.path] = stamp(source, unit.path)
    return unit, result.returncode, result.stdout + result.stderr, stamps


def load_cache(path, key):
    try:
        with open(path, encoding="utf-8") as f:
            stored = json.load(f)
    except (OSError, ValueError):
        return {}
    return stored.get("files", {}) if stored.get("key") == key else {}


def save_cache(path, key, files):
    with open(path + ".tmp", "w", encoding="utf-8") as f:
        json.dump({"key": key, "files": files}, f)
    os.replace(path + ".tmp", path)


def report(path, output):
    lines = output.strip().splitlines()
    print("%s does not compile on its own:" % path)
    for line in lines[:SHOWN_LINES]:
        print("    " + line)
    if len(lines) > SHOWN_LINES:
        print("    ...")


def plan(union, sources, headers, scan):
    """The units of a run: every source with each of its flag sets, then
    the headers that no source reads before anything else."""
    units, covered = [], set()
    for path in sorted(sources):
        for flags in sources[path]:
            units.append(Unit(path, flags, True))
        first = scan.first_header(path)
        if first:
            covered.add(first)
    units += [Unit(h, union, False) for h in headers if h not in covered]
    return units


def main():
    parser = argparse.ArgumentParser(
        usage="%(prog)s BUILD_DIR [--compiler CXX] [--jobs N] [--source DIR] [--list] [FILE...]",
        description=__doc__.split("\n\n", 1)[0])
    # BUILD_DIR is checked below: argparse's intermixed reading would call FILE required too
    # when it is missing.
    parser.add_argument("build_dir", metavar="BUILD_DIR", nargs="?",
                        help="a configured build folder (its compile_commands.json)")
    parser.add_argument("--compiler", metavar="CXX", default=os.environ.get("CXX", "c++"),
                        help="the compiler (CXX, or c++, when not given)")
    parser.add_argument("--jobs", metavar="N", type=int, default=os.cpu_count() or 1,
                        help="files compiled at once (one per core when not given)")
    parser.add_argument("--source", metavar="DIR", default=SOURCE,
                        help="the project's folder (the one above this script's)")
    parser.add_argument("--list", action="store_true",
                        help="print the files the check would compile, one a line, and end")
    parser.add_argument("files", metavar="FILE", nargs="*",
                        help="only these files, relative to the project's folder")
    args = parser.parse_intermixed_args()
    if args.build_dir is None:
        parser.error("a BUILD_DIR is needed")
    source = os.path.abspath(args.source)
    commands = os.path.join(args.build_dir, "compile_commands.json")
    if not os.path.isfile(commands):
        parser.error("no %s: give a configured build folder (build/asan after ./run-tests.sh, "
                     "or one made with cmake -S . -B DIR)" % commands)
    if shutil.which(args.compiler) is None:
        parser.error("no compiler '%s' (set --compiler or CXX)" % args.compiler)
    union, built = read_build(args.build_dir, source)
    everything = project_headers(source) + sorted(
        s for s in built if s.split(os.sep)[0] in SOURCE_FOLDERS)
    names = set(selected(args.files or everything, os.environ.get("GTEST_FILTER", "")))
    headers = [h for h in project_headers(source) if h in names]
    sources = {s: built.get(s, [union]) for s in names if s.endswith(".cpp")}
    if args.list:
        for name in headers + sorted(sources):
            print(name)
        return 0

    version = subprocess.run([args.compiler, "--version"], capture_output=True,
                             text=True).stdout
    key = hashlib.sha256(json.dumps([source, args.compiler, version, union]).encode()).hexdigest()
    work = os.path.join(args.build_dir, WORK_NAME)
    os.makedirs(work, exist_ok=True)
    cache_path = os.path.join(work, "passed.json")
    cache = load_cache(cache_path, key)
    scan = IncludeScan(source)
    units = plan(union, sources, headers, scan)
    pending = [u for u in units if not unchanged(source, cache.get(u.key))]

    def need(unit):
        # A source that reads its first header before anything else checks
        # that header too: it may only be helped by what the header reads.
        first = scan.first_header(unit.path) if unit.is_source else None
        return frozenset(n for n in scan.library_headers(first or unit.path)
                         if is_precompilable(n))

    needs = {u.key: need(u) for u in pending}
    failed = []
    # The precompiled headers serve this run only, and take room: they go with it.
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool, \
            tempfile.TemporaryDirectory(dir=work) as scratch:
        libraries = sorted(set().union(*needs.values())) if needs else []
        weights = dict(zip(libraries, pool.map(
            lambda n: preprocessed_bytes(args.compiler, union, n), libraries)))
        uses = choose_precompiled(needs, weights)
        sets = sorted({names for names in uses.values() if names}, key=sorted)
        forced = dict(zip(sets, pool.map(
            lambda s: precompile(args.compiler, union, scratch, s), sets)))
        for names in sets:
            users = sum(1 for used in uses.values() if used == names)
            print("precompiled for %d files: %s" % (users, " ".join(
                "<%s>" % name for name in sorted(names))))
        for unit, status, output, stamps in pool.map(
                lambda u: check(source, args.compiler, u, forced.get(uses[u.key])), pending):
            if status == 0:
                cache[unit.key] = stamps
            else:
                cache.pop(unit.key, None)
                if unit.path not in failed:
                    failed.append(unit.path)
                    report(unit.path, output)
    save_cache(cache_path, key, cache)
    print("%d headers and %d sources (%d compiled now, %d library sets precompiled), "
          "%d do not compile on their own"
          % (len(headers), len(sources), len(pending), len(sets), len(failed)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
