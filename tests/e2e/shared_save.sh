#!/usr/bin/env bash
# Copies of the game sharing one save folder: a copy that is behind never takes progress back
# when it saves, and several copies saving at once tear nothing and lose nothing.
set -uo pipefail
exe=$1
src=$2
source "$src/tests/e2e/common.bash"
tmp=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null; done; rm -rf "$tmp"' EXIT
run() { "$exe" --headless --log-level warning "$@"; }
# The copies in the background are the program itself (not a subshell), so signals reach it.
copy() { "$exe" --headless --log-level warning "$@" & }

# wait_for FILE: up to 20 s for FILE to exist.
wait_for() {
  for _ in $(seq 200); do
    [ -e "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# ---- a stale copy on level 1 quits after another copy has won two levels
save=$tmp/stale
copy --save-dir "$save" --seed 4 >"$tmp/stale.txt" 2>"$tmp/stale.err"
stale=$!
pids+=("$stale")
wait_for "$save/prefs.json"
run --save-dir "$save" --seed 5 --autoplay --levels 2 >"$tmp/winner.txt" 2>&1
check "the winner wins levels 1 and 2" [ "$(level_lines "$tmp/winner.txt" | tr '\n' ' ')" = "1 0 won 2 1 won " ]
check "and stores level 3" keys_are "$save" 3 2 any
kill -TERM "$stale"
wait "$stale"
check "the stale copy ends cleanly on SIGTERM (exit 143)" [ $? -eq 143 ]
check "its save at exit keeps the winner's level 3" keys_are "$save" 3 2 0
run --save-dir "$save" --frames 3 --state "$tmp/next.json" >/dev/null 2>&1
check "and the next start is at level 3" python3 -c '
import json, sys
assert json.load(open(sys.argv[1]))["level"] == 3' "$tmp/next.json"

# ---- a stale copy wins its level 1 after another copy won two
save=$tmp/late
mkdir -p "$save"
echo '{"ALL_LEVELS": 1, "CurrentLevelCount": 0}' >"$save/prefs.json"
# With level 1 stored, the copy writes nothing until it wins: it is held still once it has
# read the store and pressed start, while the other copy plays, then let go to win its level.
# A headless level 1 is won in a fraction of a second, so the copy is stopped by the reader of
# its log the moment it starts the level; on a busy machine it can still win first, and then
# the setup is tried again.
late_ready=""
for attempt in 1 2 3 4 5 6; do
  echo '{"ALL_LEVELS": 1, "CurrentLevelCount": 0}' >"$save/prefs.json"
  rm -f "$tmp/late.pid"
  # The copy runs under a reader of its log that stops it (SIGSTOP) at "Start level" and
  # names its process in late.pid; the reader ends with the copy's exit status.
  python3 -c '
import os, signal, subprocess, sys
out, err, pidfile = sys.argv[1:4]
with open(out, "w") as o, open(err, "w") as e:
    p = subprocess.Popen(sys.argv[4:], stdout=o, stderr=subprocess.PIPE, text=True)
    with open(pidfile + ".part", "w") as f:
        f.write(str(p.pid))
    stopped = False
    for line in p.stderr:
        e.write(line)
        e.flush()
        if not stopped and "Start level" in line:
            p.send_signal(signal.SIGSTOP)
            stopped = True
            os.rename(pidfile + ".part", pidfile)
    sys.exit(p.wait())
' "$tmp/late.txt" "$tmp/late.err" "$tmp/late.pid" \
    "$exe" --headless --log-level info --save-dir "$save" --seed 6 --autoplay --levels 1 &
  late=$!
  pids+=("$late")
  wait_for "$tmp/late.pid"
  gamepid=$(cat "$tmp/late.pid" 2>/dev/null)
  [ -n "$gamepid" ] && pids+=("$gamepid")
  # Held before its win reached the store: the setup holds.
  if [ -n "$gamepid" ] && [ -z "$(level_lines "$tmp/late.txt")" ] &&
    python3 -c 'import json, sys; sys.exit(json.load(open(sys.argv[1])).get("ALL_LEVELS") != 1)' "$save/prefs.json"; then
    late_ready=1
    break
  fi
  [ -n "$gamepid" ] && kill -CONT "$gamepid" 2>/dev/null
  wait "$late" 2>/dev/null
done
check "the late copy is held after reading the store (in $attempt tries)" [ -n "$late_ready" ]
run --save-dir "$save" --seed 7 --autoplay --levels 2 >"$tmp/ahead.txt" 2>&1
check "the other copy wins levels 1 and 2" [ "$(level_lines "$tmp/ahead.txt" | tr '\n' ' ')" = "1 0 won 2 1 won " ]
[ -n "$gamepid" ] && kill -CONT "$gamepid"
wait "$late"
check "the late copy wins its level 1" [ "$(level_lines "$tmp/late.txt")" = "1 0 won" ]
check "its win does not take the level back from 3 to 2" keys_are "$save" 3 2 any

# ---- six copies at once, each winning its own number of levels, with a setting stored before
save=$tmp/six
mkdir -p "$save"
echo '{"SettingsMusic": 0}' >"$save/prefs.json"
six=()
for i in 1 2 3 4 5 6; do
  levels=$(( (i + 1) / 2 ))
  copy --save-dir "$save" --seed "$i" --autoplay --levels "$levels" >"$tmp/six$i.txt" 2>"$tmp/six$i.err"
  six+=($!)
  pids+=($!)
done
statuses=""
for p in "${six[@]}"; do
  wait "$p"
  statuses="$statuses$? "
done
check "all six copies exit 0 ($statuses)" [ "$statuses" = "0 0 0 0 0 0 " ]
check "none of them failed to save" bash -c '! cat "$1"/six*.err | grep -q "stored settings"' _ "$tmp"
check "the stored progress is the furthest any copy reached" keys_are "$save" 4 3 any
check "the setting none of them changed stays" python3 -c '
import json, sys
assert json.load(open(sys.argv[1]))["SettingsMusic"] == 0' "$save/prefs.json"
check "nothing was set aside or left behind" \
  [ "$(ls -A "$save" | sort | tr '\n' ' ')" = "attribution.log prefs.json prefs.json.lock " ]
finish
