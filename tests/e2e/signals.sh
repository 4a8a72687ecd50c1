#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP end a run as its own end does, in the headless and the window
# build: the frame under way finishes, the progress the run had reached is saved, the --state
# report and the --screenshot are written, and the program exits 128 + the signal. The
# signals fall while levels are being won and saved. TRIALS (default 6) per signal, headless.
set -uo pipefail
exe=$1
src=$2
source "$src/tests/e2e/common.bash"
with_display "$0" "$@"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export ALSOFT_DRIVERS=null

python3 - "$exe" "$tmp" "${TRIALS:-6}" <<'PY'
import json, os, random, signal, subprocess, sys, time

exe, tmp, trials = sys.argv[1], sys.argv[2], int(sys.argv[3])
random.seed(29)
failures = []


def trial(name, sig, window, wins):
    save = os.path.join(tmp, name)
    state = os.path.join(tmp, name + ".json")
    shot = os.path.join(tmp, name + ".png")
    args = [exe, "--save-dir", save, "--seed", str(random.randrange(1, 1000)), "--autoplay",
            "--levels", "100000", "--log-level", "warning", "--state", state]
    args += ["--screenshot", shot] if window else ["--headless"]
    p = subprocess.Popen(["stdbuf", "-oL"] + args, stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, text=True)
    seen = 0
    # After a win or two, within the frames in which its Next press saves it.
    for line in p.stdout:
        if " won after " in line:
            seen += 1
            if seen == wins:
                time.sleep(random.uniform(0, 0.15))
                break
    p.send_signal(sig)
    try:
        status = p.wait(timeout=60)
    except subprocess.TimeoutExpired:
        p.kill()
        p.wait()
        return f"{name}: still running 60 s after the signal"
    p.stdout.close()
    if status != 128 + sig:
        return f"{name}: exit {status}, expected {128 + sig}"
    try:
        report = json.load(open(state))
        stored = json.load(open(os.path.join(save, "prefs.json")))
    except (OSError, ValueError) as e:
        return f"{name}: {e}"
    # The level the run was on when it stopped is the level stored: nothing it reached is lost.
    # (LastLevelIndex is written as the level goes away, after the report.)
    keys = ("ALL_LEVELS", "CurrentLevelCount")
    progress = lambda d: {k: d.get(k) for k in keys}
    if stored.get("ALL_LEVELS") != report["level"] or progress(report["prefs"]) != progress(stored):
        return f"{name}: the run stopped on level {report['level']}, stored {stored}, reported {report['prefs']}"
    if window and not os.path.getsize(shot):
        return f"{name}: no screenshot"
    if any(n.endswith(".tmp") for n in os.listdir(save)):
        return f"{name}: a temporary file was left in {os.listdir(save)}"
    return None


cases = []
for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
    for i in range(trials):
        cases.append((f"{sig.name}-{i}", sig, False, 1 + i % 2))
    # The window build: SDL must not turn two of them into a quit and leave the third fatal.
    cases.append((f"{sig.name}-window", sig, True, 1))
for case in cases:
    failure = trial(*case)
    if failure:
        failures.append(failure)
for f in failures:
    print("FAILED:", f, file=sys.stderr)
print(f"{len(cases) - len(failures)} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
PY
