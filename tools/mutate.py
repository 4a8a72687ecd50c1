#!/usr/bin/env python3
"""Plants each listed one-line bug in a scratch copy of the tree and runs the fast tests on it.

A mutation is killed when a test fails on it, survives when every test passes. The work tree is
never touched: the tree is copied to build/mutate/src (only files whose content changed are
written, so the one build folder, build/mutate/build, rebuilds incrementally) and every mutation
is reverted in the copy before the next one is planted.

The list (tools/mutations.txt by default) holds blocks:

    == kind: what a player would notice
    file: game/player/GamePlayFight.cpp
    find: a string that occurs exactly once in the file
    change: what it becomes
    e2e: kill                      (optional: e2e tests to run as well, by name)
    equivalent: why it cannot change behaviour   (instead of find/change: listed, never run)

`find` and `change` are single lines; `\\n` in them stands for a line break. A string rather
than a line number keeps a mutation in place while others edit the file.

The last line printed is `mutate: K killed, S survived, E equivalent`; the status is 1 when any
mutation survived (or no longer applies), 0 otherwise.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCRATCH = os.path.join(ROOT, "build", "mutate")
SRC = os.path.join(SCRATCH, "src")
BUILD = os.path.join(SCRATCH, "build")
TARGETS = ["engine_unit", "game_integration", "app_integration"]
# The whole levels the autopilot plays (one test per level) run after the small scenes, so a
# mutation is named by the focused test that caught it when there is one.
WHOLE_LEVELS = "^Every[A-Za-z]*Level/"
SMALL = ["-L", "unit|integration", "-E", "_NOT_BUILT|" + WHOLE_LEVELS]
WHOLE = ["-L", "unit|integration", "-R", WHOLE_LEVELS]


class Mutation:
    def __init__(self, kind, title, line):
        self.kind, self.title, self.line = kind, title, line
        self.file = self.find = self.change = self.equivalent = None
        self.e2e = []

    def name(self):
        return f"{self.kind}: {self.title}"


def parse(path):
    mutations, current = [], None
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            if line.startswith("== "):
                head = line[3:]
                kind, _, title = head.partition(":")
                current = Mutation(kind.strip(), title.strip(), number)
                mutations.append(current)
                continue
            key, sep, value = line.partition(":")
            key = key.strip()
            if current is None or not sep or key not in ("file", "find", "change", "e2e", "equivalent"):
                sys.exit(f"{path}:{number}: expected '== kind: title' or 'file|find|change|e2e|equivalent: ...'")
            value = value[1:] if value.startswith(" ") else value
            if key == "e2e":
                current.e2e += value.split()
            elif key in ("find", "change"):
                setattr(current, key, value.replace("\\n", "\n"))
            else:
                setattr(current, key, value.strip())
    for m in mutations:
        if m.equivalent:
            continue
        if not (m.file and m.find is not None and m.change is not None):
            sys.exit(f"{path}:{m.line}: '{m.name()}' needs file, find and change (or equivalent)")
        if m.find == m.change:
            sys.exit(f"{path}:{m.line}: '{m.name()}' changes nothing")
    return mutations


def tree_files():
    out = subprocess.run(["git", "ls-files", "-co", "--exclude-standard", "-z"], cwd=ROOT,
                         check=True, capture_output=True).stdout
    return [p for p in out.decode().split("\0") if p and os.path.isfile(os.path.join(ROOT, p))]


def sync_copy():
    """Makes build/mutate/src hold the work tree's files; writes only what differs."""
    files = tree_files()
    wanted = set(files)
    written = 0
    for rel in files:
        src, dst = os.path.join(ROOT, rel), os.path.join(SRC, rel)
        with open(src, "rb") as f:
            data = f.read()
        try:
            with open(dst, "rb") as f:
                same = f.read() == data
        except OSError:
            same = False
        if not same:
            os.makedirs(os.path.dirname(dst), exist_ok=True)
            with open(dst, "wb") as f:
                f.write(data)
            shutil.copymode(src, dst)
            written += 1
    for dirpath, dirnames, filenames in os.walk(SRC):
        # What the copy's own runs build and install (its browser build, the page check's
        # packages) is kept.
        if dirpath == SRC:
            dirnames[:] = [d for d in dirnames if d != "build"]
        dirnames[:] = [d for d in dirnames if d != "node_modules"]
        for fn in filenames:
            rel = os.path.relpath(os.path.join(dirpath, fn), SRC)
            if rel not in wanted:
                os.remove(os.path.join(dirpath, fn))
    return written


def run(cmd, log, **kw):
    with open(log, "w") as out:
        return subprocess.run(cmd, stdout=out, stderr=subprocess.STDOUT, **kw).returncode


def configure(jobs):
    cmd = ["cmake", "-S", SRC, "-B", BUILD, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
           "-DFISTWAY_BENCH=OFF", "-DFISTWAY_DESKTOP=OFF"]
    if run(cmd, os.path.join(SCRATCH, "configure.log")) != 0:
        sys.exit(f"mutate: the scratch copy does not configure: see {SCRATCH}/configure.log")


def build(targets, jobs, log):
    return run(["cmake", "--build", BUILD, "-j", str(jobs), "--target", *targets], log) == 0


# A failed, timed-out or crashed test in ctest's output (a skipped one is none of these).
FAILED = re.compile(r"Test\s+#\d+: (\S+) .*?(\*\*\*Failed|\*\*\*Timeout|Exception)")


def test(jobs, e2e, log, stop=True):
    """Runs the fast tests (and the named e2e tests); the names of those that failed."""
    # The program finds its data above itself, which from build/mutate/build is the work tree's:
    # it is pointed at the copy's own.
    env = dict(os.environ, ALSOFT_DRIVERS="null", FISTWAY_ASSETS=os.path.join(SRC, "assets"))
    failed = []
    sets = [SMALL, WHOLE] + ([["-R", "^e2e\\.(" + "|".join(e2e) + ")$"]] if e2e else [])
    for i, selection in enumerate(sets):
        cmd = ["ctest", "--test-dir", BUILD, "-j", str(jobs), "--timeout", "300", *selection]
        if stop:
            cmd.append("--stop-on-failure")
        run(cmd, f"{log}.{i}", env=env)
        with open(f"{log}.{i}") as f:
            text = f.read()
        failed += [found[0] for found in FAILED.findall(text)]
        if "No tests were found" in text and selection is not WHOLE:
            failed.append("(no tests were found: " + " ".join(selection) + ")")
        if failed and stop:
            break
    return failed


def main():
    parser = argparse.ArgumentParser(description="./dev mutate: plant listed bugs, one at a time")
    parser.add_argument("list", nargs="?", default=os.path.join(ROOT, "tools", "mutations.txt"))
    parser.add_argument("-j", "--jobs", type=int, default=int(os.environ.get("FISTWAY_JOBS", "6")))
    parser.add_argument("--only", help="run only the mutations whose 'kind: title' matches this")
    parser.add_argument("--all", action="store_true",
                        help="run every fast test on each mutation and name all that failed")
    args = parser.parse_args()

    mutations = parse(args.list)
    if args.only:
        mutations = [m for m in mutations if re.search(args.only, m.name())]
    os.makedirs(SRC, exist_ok=True)
    written = sync_copy()
    print(f"mutate: {len(mutations)} mutations; the scratch copy took {written} changed files",
          flush=True)
    configure(args.jobs)
    e2e_wanted = any(m.e2e for m in mutations if not m.equivalent)
    targets = TARGETS + (["fistway"] if e2e_wanted else [])
    logs = os.path.join(SCRATCH, "logs")
    shutil.rmtree(logs, ignore_errors=True)
    os.makedirs(logs)
    if not build(targets, args.jobs, os.path.join(logs, "baseline-build.log")):
        sys.exit(f"mutate: the unmutated copy does not build: see {logs}/baseline-build.log")
    base = test(args.jobs, sorted({t for m in mutations for t in m.e2e}), os.path.join(logs, "baseline"),
                stop=False)
    if base:
        sys.exit("mutate: the unmutated copy fails " + ", ".join(base) + f": see {logs}/baseline.*")

    killed = survived = equivalent = 0
    width = max((len(m.name()) for m in mutations), default=0)
    for number, m in enumerate(mutations, 1):
        label = m.name().ljust(width)
        if m.equivalent:
            equivalent += 1
            print(f"{label}  equivalent ({m.equivalent})", flush=True)
            continue
        path = os.path.join(SRC, m.file)
        try:
            with open(path, encoding="utf-8") as f:
                original = f.read()
        except OSError:
            survived += 1
            print(f"{label}  survived (does not apply: no file {m.file})", flush=True)
            continue
        count = original.count(m.find)
        if count != 1:
            survived += 1
            print(f"{label}  survived (does not apply: the string occurs {count} times in {m.file})",
                  flush=True)
            continue
        start = time.time()
        log = os.path.join(logs, f"{number:02d}")
        try:
            with open(path, "w", encoding="utf-8") as f:
                f.write(original.replace(m.find, m.change))
            if not build(targets, args.jobs, log + "-build.log"):
                survived += 1
                print(f"{label}  survived (does not build: see {log}-build.log)", flush=True)
                continue
            failed = test(args.jobs, m.e2e, log, stop=not args.all)
        finally:
            with open(path, "w", encoding="utf-8") as f:
                f.write(original)
        took = time.time() - start
        if failed:
            killed += 1
            caught = ", ".join(failed[:6]) + (f" and {len(failed) - 6} more" if len(failed) > 6 else "")
            print(f"{label}  killed by {caught} ({took:.0f} s)", flush=True)
        else:
            survived += 1
            print(f"{label}  survived ({took:.0f} s)", flush=True)
    # The copy is left as the work tree had it; its build catches up at the next run.
    print(f"mutate: {killed} killed, {survived} survived, {equivalent} equivalent")
    return 1 if survived else 0


if __name__ == "__main__":
    sys.exit(main())
