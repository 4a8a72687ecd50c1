#!/usr/bin/env bash
# Killed at any moment while it wins levels, the program never leaves torn or half-saved
# progress: after every kill -9 the save folder's prefs.json is whole, its two keys agree (a
# win stores both in one write), progress never goes back, nothing is set aside, and the next
# start resumes at the stored level. Half the kills fall just after a level is won, when the
# progress is being saved; the rest anywhere from start-up on. KILLS (default 100) sets how
# many; a long soak is KILLS=2000. A smoke test of the whole program: a kill seldom lands inside
# the write itself, which tests/engine/core/PrefsCrashTest.cpp stops at each of its steps.
set -uo pipefail
exe=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

python3 - "$exe" "$tmp/save" "${KILLS:-100}" <<'PY'
import json, os, random, signal, subprocess, sys, time

exe, save, kills = sys.argv[1], sys.argv[2], int(sys.argv[3])
prefs_path = os.path.join(save, "prefs.json")
random.seed(18)
failures, moved, last = [], 0, 0


def stored():
    """The stored level, after checking the file is whole and its keys agree."""
    if not os.path.exists(prefs_path):
        return 0
    text = open(prefs_path).read()
    try:
        prefs = json.loads(text)
    except ValueError as e:
        raise AssertionError(f"torn prefs.json ({e}): {text!r}")
    if not isinstance(prefs, dict) or not all(type(v) is int for v in prefs.values()):
        raise AssertionError(f"not an object of integers: {text!r}")
    level, done = prefs.get("ALL_LEVELS", 0), prefs.get("CurrentLevelCount", 0)
    if level < 1 or done != level - 1:
        raise AssertionError(f"keys apart: ALL_LEVELS {level}, CurrentLevelCount {done}")
    return level


for i in range(1, kills + 1):
    if i % 25 == 1:
        # A fresh save folder every 25 kills keeps to the first, short levels of the list.
        save = os.path.join(os.path.dirname(sys.argv[2]), f"save{i}")
        prefs_path = os.path.join(save, "prefs.json")
        last = 0
    # Line-buffered, so the win line arrives as the level is won.
    p = subprocess.Popen(["stdbuf", "-oL", exe, "--headless", "--save-dir", save, "--seed", str(i), "--autoplay",
                          "--levels", "100000", "--log-level", "warning"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    if i % 2:
        # Just after a win: the next button's press saves both keys within a few frames.
        for line in p.stdout:
            if " won after " in line:
                # Mostly within the frames of the save; every third one once the save is seen
                # on disk (up to 3 s), so a busy machine still gives kills that follow a saved win.
                if i % 6 == 1:
                    deadline = time.monotonic() + 3
                    try:
                        while stored() <= last and time.monotonic() < deadline:
                            time.sleep(0.01)
                    except AssertionError:
                        pass  # the check after the kill reports it
                    time.sleep(random.uniform(0, 0.1))
                else:
                    time.sleep(random.uniform(0, 0.12))
                break
    else:
        time.sleep(random.uniform(0.01, 0.5))
    p.send_signal(signal.SIGKILL)
    p.wait()
    p.stdout.close()
    try:
        level = stored()
        if level < last:
            raise AssertionError(f"progress went back from {last} to {level}")
        aside = [n for n in os.listdir(save) if ".corrupt" in n] if os.path.isdir(save) else []
        if aside:
            raise AssertionError(f"set aside: {aside}")
    except AssertionError as e:
        failures.append(f"after kill {i}: {e}")
        break
    moved += level > last
    last = level
    if i % 10 == 0:
        state = os.path.join(save, "..", "resume.json")
        subprocess.run([exe, "--headless", "--save-dir", save, "--frames", "3", "--state", state,
                        "--log-level", "warning"], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True)
        shown = json.load(open(state))["level"]
        if shown != level:
            failures.append(f"after kill {i}: the next start is at level {shown}, not {level}")

print(f"{kills} kills; progress moved on between {moved} of them")
if moved < kills // 10:
    failures.append(f"only {moved} kills fell after a saved win")
for f in failures:
    print("FAILED:", f, file=sys.stderr)
print(f"{0 if failures else 1} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
PY
