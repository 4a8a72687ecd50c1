#!/usr/bin/env bash
# The whole game from a fresh save: the listed levels in order, then drawn indices from the
# whole list, every one won, and the stored progress right after each level.
set -uo pipefail
exe=$1
src=$2
source "$src/tests/e2e/common.bash"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# A level takes well under a minute of game time; the frame limits (a minute and a half per
# level) only keep a level that cannot end from holding up the test.
run() { "$exe" --headless --log-level warning "$@"; }

count=$(level_count)
last=$((count - 1))
in_list() { [ "$1" -ge 0 ] && [ "$1" -lt "$count" ]; }

# One program run of sixteen levels, all in order.
run --seed 1 --save-dir "$tmp/one" --autoplay --levels 16 --frames $((16 * 5400)) --state "$tmp/one.json" >"$tmp/one.txt"
cat "$tmp/one.txt"
level_lines "$tmp/one.txt" >"$tmp/one.levels"
for n in $(seq 1 16); do
  check "level $n is played $n-th, at index $((n - 1)), and won" \
    [ "$(sed -n "${n}p" "$tmp/one.levels")" = "$n $((n - 1)) won" ]
done
check "sixteen levels and no more were played" [ "$(wc -l <"$tmp/one.levels")" -eq 16 ]
check "the summary counts sixteen wins" grep -qx "autoplay: played 16, won 16, failed 0" "$tmp/one.txt"
# After the sixteenth win the game is on level 17, at index 16, which is the one left behind
# at exit.
check "the stored keys after sixteen wins in one run" keys_are "$tmp/one" 17 16 16
check "the state report is on level 17 and its index is the one stored at exit" python3 - \
  "$tmp/one.json" "$tmp/one/prefs.json" <<'PY'
import json, sys
s, prefs = json.load(open(sys.argv[1])), json.load(open(sys.argv[2]))
assert s["level"] == 17 and s["index"] == 16, s
assert prefs["LastLevelIndex"] == s["index"], (prefs, s["index"])
PY
check "the run knocked out all three enemy kinds for good" python3 - "$tmp/one.json" <<'PY'
import json, sys
out = json.load(open(sys.argv[1]))["run"]["knockedOut"]
assert all(out.get(k, 0) > 0 for k in ("UsuallyEnemy", "DoubleEnemy", "CupEnemy")), out
PY
check "every kind of hazard went off at least once over the sixteen levels" python3 - "$tmp/one.json" <<'PY'
import json, sys
hazards = json.load(open(sys.argv[1]))["run"]["hazards"]
kinds = ["Vent", "Electro", "Break", "BreakInside", "BreakPlayer", "WallObjects", "FireExtinguisher",
         "Elevator"]
missing = [k for k in kinds if hazards.get(k, 0) < 1]
assert not missing, (missing, hazards)
PY
# The autopilot reads each won panel for a second (60 frames) before Next, as a person would:
# the last room's bodies still fly under it, and what they set off counts in the report above.
FISTWAY_AUTOPILOT_DEBUG=1 run --seed 1 --save-dir "$tmp/read" --autoplay --levels 3 \
  --frames $((3 * 5400)) 2>"$tmp/read.err" >/dev/null
check "the autopilot reads every won panel a second before it presses Next" python3 - \
  "$tmp/read.err" <<'PY'
import re, sys
seen, gaps = None, []
for line in open(sys.argv[1]):
    m = re.match(r"autopilot: frame (\d+) (sees level \d+ won|presses 'NextButton')", line)
    if not m:
        continue
    if m.group(2).startswith("sees"):
        seen = int(m.group(1))
    elif seen is not None:
        gaps.append(int(m.group(1)) - seen)
        seen = None
assert len(gaps) == 3 and all(g >= 60 for g in gaps), gaps
PY
# Levels 2, 4, 6, 9 and 12 have a door across the path; 6 and 12 end with a wave boss, 9 and 15
# with a chicken boss (the sixteenth level, drawn, may add one more of each).
check "the run kicked every door open and knocked out both bosses of each kind" python3 - \
  "$tmp/one.json" <<'PY'
import json, sys
run = json.load(open(sys.argv[1]))["run"]
out = run["knockedOut"]
assert run["doorsKicked"] >= 5, run
assert out.get("UsuallyBoss", 0) >= 2 and out.get("ChickenBoss", 0) >= 2, out
PY

# Standing idle at level 3, the cup thrower beside the first fight hits the player with its
# cups until the level is failed.
mkdir -p "$tmp/idle"
printf '{"ALL_LEVELS": 3, "CurrentLevelCount": 2, "LastLevelIndex": 2}\n' >"$tmp/idle/prefs.json"
run --seed 1 --save-dir "$tmp/idle" --autoplay idle --levels 1 --frames 5400 --state "$tmp/idle.json" >"$tmp/idle.txt"
check "idle at level 3 fails it" [ "$(level_lines "$tmp/idle.txt")" = "3 2 failed" ]
check "cups were among the hits that failed it" python3 -c '
import json, sys
hits = json.load(open(sys.argv[1]))["run"]["playerHits"]
assert hits.get("Cup", 0) > 0, hits' "$tmp/idle.json"

# Levels one program run each: the keys are checked after every level, and each run starts
# where the previous one stopped. Up to the second-last win the next index is the next in the
# list, and so is where a new run starts. From the last level on a new run starts at a drawn
# index, and from the last win on the next index is drawn too (a different seed each run varies
# the draws).
# The levels between 2 and the second-last go the same way as 1 and 2 (the first run covers
# the first sixteen in order), so the save jumps ahead as those wins would have left it.
for n in 1 2 "$last" "$count" $((count + 1)); do
  if [ "$n" -eq "$last" ]; then
    printf '{"ALL_LEVELS": %d, "CurrentLevelCount": %d, "LastLevelIndex": %d}\n' \
      "$last" $((last - 1)) $((last - 1)) >"$tmp/each/prefs.json"
  fi
  run --seed "$n" --save-dir "$tmp/each" --autoplay --levels 1 --frames 5400 >"$tmp/each$n.txt"
  line=$(level_lines "$tmp/each$n.txt")
  if [ "$n" -lt "$count" ]; then
    check "run $n plays level $n at index $((n - 1)) and wins" [ "$line" = "$n $((n - 1)) won" ]
  else
    index=$(sed -nE "s/^$n ([0-9]+) won\$/\1/p" <<<"$line")
    check "run $n plays level $n at a drawn index and wins" in_list "${index:--1}"
  fi
  if [ "$n" -lt "$count" ]; then
    check "the stored keys after level $n" keys_are "$tmp/each" $((n + 1)) "$n" "$n"
  else
    check "the stored keys after level $n" keys_are "$tmp/each" $((n + 1)) "$n" any
  fi
done
finish
