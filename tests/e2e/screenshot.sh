#!/usr/bin/env bash
# The desktop program under a display (Xvfb in CI): portrait screenshots of the start menu, of
# a fight and of the win panel, none of them blank. The autopilot's window runs play the same
# frames as headless ones, so a headless record of the first level says which frames to shoot.
set -uo pipefail
exe=$1
src=$2
source "$src/tests/e2e/common.bash"
with_display "$0" "$@"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export ALSOFT_DRIVERS=null
# shoot NAME ARGS...: a window run from a fresh save, its screenshot and state in $tmp/NAME.*
shoot() {
  local name=$1
  shift
  "$exe" --seed 1 --save-dir "$tmp/$name.save" --log-level warning --screenshot "$tmp/$name.png" \
    --state "$tmp/$name.json" "$@" >"$tmp/$name.txt" 2>&1 || cat "$tmp/$name.txt"
}
png() { python3 "$src/tests/e2e/png_check.py" "$1" 540 960 64; }

shoot start --frames 60
check "the start menu is 540x960 and not blank" png "$tmp/start.png"

# The headless first level: the autopilot starts dragging when the fight begins, and its last
# press is the win panel's next button.
"$exe" --headless --seed 1 --save-dir "$tmp/scout.save" --log-level warning --autoplay \
  --levels 1 --frames 5400 --record "$tmp/scout.rec" >/dev/null 2>&1
fight=$(grep -m1 '"fingerMove"' "$tmp/scout.rec" | sed -nE 's/.*"frame":([0-9]+).*/\1/p')
press=$(grep '"fingerDown"' "$tmp/scout.rec" | tail -1 | sed -nE 's/.*"frame":([0-9]+).*/\1/p')
fight=$((${fight:-0} + 30))
win=$((${press:-1} - 1))
echo "fight at frame $fight, win panel at frame $win"

started=$(date +%s.%N)
shoot fight --autoplay --fps --frames "$fight"
ended=$(date +%s.%N)
check "the fight is 540x960 and not blank" png "$tmp/fight.png"
# The autopilot steps the game by 1/60 s a frame; the counter must still tell the real rate.
# Only where the run's own average rate is far from 60 can a reading of exactly 60 be told
# apart from the real one (a display that paces at 60 frames a second reads 60 either way).
check "a window run reports its draw calls, build time and real frame rate" python3 -c '
import json, sys
s = json.load(open(sys.argv[1]))
r = s["render"]
assert r["drawCalls"] > 0 and r["buildMicroseconds"] > 0 and r["framesPerSecond"] > 0, r
average = s["frames"] / (float(sys.argv[3]) - float(sys.argv[2]))
if abs(average - 60) > 12:
    assert abs(r["framesPerSecond"] - 60) > 0.05, (r, average)' \
  "$tmp/fight.json" "$started" "$ended"
check "the fight shot is taken with enemies alive and the player running" python3 -c '
import json, sys
s = json.load(open(sys.argv[1]))
assert s["start"] and not s["finish"] and not s["death"] and s["enemies"]["alive"] > 0, s' \
  "$tmp/fight.json"

shoot win --autoplay --frames "$win"
check "the win panel is 540x960 and not blank" png "$tmp/win.png"
check "the win shot is taken on the won first level" python3 -c '
import json, sys
s = json.load(open(sys.argv[1]))
assert s["finish"] and (s["level"], s["index"]) == (1, 0), s' "$tmp/win.json"
check "the window run shows a won level as the headless one does" grep -q "^level 1 (index 0): won" \
  "$tmp/win.txt"
# Kept for a person to look at when FISTWAY_SHOTS names a folder.
if [ -n "${FISTWAY_SHOTS:-}" ]; then
  mkdir -p "$FISTWAY_SHOTS" && cp "$tmp"/{start,fight,win}.png "$FISTWAY_SHOTS"/
fi
finish
