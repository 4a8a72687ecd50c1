#!/usr/bin/env python3
"""Prints the difficulty curve: the hits the autopilot takes on each level of a whole run.

Plays the whole campaign (`--autoplay win --levels N`) once per seed, side by side, each from a
fresh save folder, and reads `run.levels` from `--state`. Prints one line per level (its hits
at every seed, and any level not won), then the mean hits by fives, as the notes give them:

    tools/levels/curve.py                       # build/release/fistway, seeds 1 2 3, 30 levels
    tools/levels/curve.py --seeds 1 2 3 4 5 --exe build/debug/fistway

The status is 1 when any level of any run was not won (a curve bought with a lost level is
none), 0 otherwise.
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def play(exe, seed, levels, folder, data=None):
    save = os.path.join(folder, "save%d" % seed)
    os.makedirs(save)
    state = os.path.join(folder, "state%d.json" % seed)
    command = [exe, "--headless", "--autoplay", "win", "--levels", str(levels), "--seed",
               str(seed), "--save-dir", save, "--state", state]
    if data:
        command += ["--data-dir", data]
    return subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            cwd=ROOT), state


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--exe", default=os.path.join(ROOT, "build", "release", "fistway"))
    parser.add_argument("--seeds", type=int, nargs="+", default=[1, 2, 3])
    parser.add_argument("--levels", type=int, default=30)
    parser.add_argument("--data-dir", help="the asset root to play (default: the program's own)")
    parser.add_argument("--by", type=int, default=5, help="levels a column of the summary")
    parser.add_argument("--json", help="also write the hits, by seed and level, to this file")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="fistway_curve_") as folder:
        runs = [(seed,) + play(args.exe, seed, args.levels, folder, args.data_dir) for seed in args.seeds]
        ended = {}
        for seed, process, state in runs:
            process.wait()
            try:
                with open(state) as f:
                    ended[seed] = json.load(f)["run"]["levels"]
            except (OSError, ValueError, KeyError) as e:
                print("curve: seed %d: no run.levels in --state (%s)" % (seed, e), file=sys.stderr)
                ended[seed] = []

    hits = {}  # level -> [hits at each seed]
    lost = []
    for seed in args.seeds:
        # A failed level is played again: its entries are all kept, the hits of every try
        # counted, and any try not won reported.
        by_level = {}
        for entry in ended[seed]:
            by_level.setdefault(entry["level"], []).append(entry)
        for level in range(1, args.levels + 1):
            tries = by_level.get(level, [])
            for entry in tries:
                if entry["result"] != "won":
                    lost.append("level %d, seed %d: %s after %.1f s, %d hits" % (
                        level, seed, entry["result"], entry["time"], entry["hits"]))
            if not tries:
                lost.append("level %d, seed %d: not played" % (level, seed))
            hits.setdefault(level, []).append(sum(e["hits"] for e in tries) if tries else None)

    seeds = " ".join("s%d" % s for s in args.seeds)
    print("level  hits (%s)  mean" % seeds)
    for level in range(1, args.levels + 1):
        known = [h for h in hits[level] if h is not None]
        mean = sum(known) / len(known) if known else float("nan")
        print("%5d  %s  %.2f" % (level, " ".join("%2s" % ("-" if h is None else h)
                                                 for h in hits[level]), mean))
    spans, means = [], []
    for first in range(1, args.levels + 1, args.by):
        last = min(first + args.by - 1, args.levels)
        known = [h for level in range(first, last + 1) for h in hits[level] if h is not None]
        spans.append("%d-%d" % (first, last))
        means.append("%.2f" % (sum(known) / len(known)) if known else "-")
    print("| levels | " + " | ".join(spans) + " |")
    print("|---" * (len(spans) + 1) + "|")
    print("| hits, mean | " + " | ".join(means) + " |")
    if args.json:
        with open(args.json, "w") as f:
            json.dump({str(level): hits[level] for level in hits}, f)
    for line in lost:
        print("curve: not won: " + line)
    return 1 if lost else 0


if __name__ == "__main__":
    sys.exit(main())
