#!/usr/bin/env bash
# Touches are in pixels, so a record carries its screen: a run recorded in a window of another
# size replays headless on that size, to the same state, and a window of another size refuses
# it, saying why and what to do.
set -uo pipefail
exe=$1
src=$2
source "$src/tests/e2e/common.bash"
with_display "$0" "$@"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export ALSOFT_DRIVERS=null

# An autopilot run in a 600x1000 window, cut in the first fight.
"$exe" --window-size 600x1000 --autoplay --seed 2 --frames 500 --save-dir "$tmp/rec.save" \
  --record "$tmp/window.rec" --state "$tmp/window.json" --log-level warning >/dev/null 2>&1
check "the window's record names its screen" python3 -c '
import json, sys
h = json.loads(open(sys.argv[1]).readline())
assert h["screen"] == {"width": 600, "height": 1000, "pixelsPerPoint": 1}, h' "$tmp/window.rec"
"$exe" --headless --replay "$tmp/window.rec" --seed 2 --save-dir "$tmp/play.save" \
  --state "$tmp/headless.json" --log-level warning >/dev/null 2>&1
check "a headless replay takes the record's screen and ends in the same state" python3 -c '
import json, sys
a, b = (json.load(open(p)) for p in sys.argv[1:])
a.pop("render", None)
assert a["sceneHash"] == b["sceneHash"] and a["frames"] == b["frames"], (a["sceneHash"], b["sceneHash"])
' "$tmp/window.json" "$tmp/headless.json"
"$exe" --replay "$tmp/window.rec" --seed 2 --save-dir "$tmp/small.save" --frames 5 \
  --log-level warning >/dev/null 2>"$tmp/small.err"
status=$?
check "a window of another size refuses the record" [ "$status" -eq 1 ]
check "naming both screens and the ways to play it" grep -q \
  "window.rec: recorded on a 600x1000 screen (1 pixel a point), this one is a 540x960 screen (1 pixel a point): its touches would land elsewhere; replay it with --headless" \
  "$tmp/small.err"
finish
