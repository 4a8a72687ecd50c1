#!/usr/bin/env bash
# The autopilot plays through the input path: it wins fights, idle loses them, and progress is
# kept across program runs.
set -euo pipefail
exe=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Every run has a frame limit, so a level that cannot end does not hang the test.
run() { "$exe" --headless --seed 1 --save-dir "$tmp/save" --log-level warning --frames 40000 "$@"; }

run --autoplay --levels 3 --state "$tmp/win.json" >"$tmp/win.txt"
cat "$tmp/win.txt"
grep -q "^level 1 (index 0): won after" "$tmp/win.txt"
grep -q "^level 2 (index 1): won after" "$tmp/win.txt"
grep -q "^level 3 (index 2): won after" "$tmp/win.txt"
grep -q "^autoplay: played 3, won 3, failed 0$" "$tmp/win.txt"
python3 - "$tmp/win.json" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
assert s["prefs"]["ALL_LEVELS"] == 4, s["prefs"]
assert s["prefs"]["CurrentLevelCount"] == 3, s["prefs"]
# The report tells the level just played beside the one built next.
assert s["last"]["level"] == 3 and s["last"]["index"] == 2, s["last"]
assert s["last"]["result"] == "won" and s["last"]["seconds"] > 0, s["last"]
assert s["level"] == 4 and s["index"] == 3, s
PY

# A new run resumes where the last one left off.
run --autoplay --levels 1 >"$tmp/again.txt"
grep -q "^level 4 (index 3): won after" "$tmp/again.txt" || { cat "$tmp/again.txt"; exit 1; }

# Standing idle in the first level loses the fight, and the level is built again.
rm -rf "$tmp/save"
run --autoplay idle --levels 2 --state "$tmp/idle.json" >"$tmp/idle.txt"
cat "$tmp/idle.txt"
[ "$(grep -c "^level 1 (index 0): failed after" "$tmp/idle.txt")" -eq 2 ]
python3 - "$tmp/idle.json" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
assert s["prefs"]["ALL_LEVELS"] == 1, s["prefs"]
assert s["death"] is False and s["damage"] == 0, s   # the rebuilt level starts afresh
PY

# A run cut short by --frames before its levels ended did not do what was asked: it fails and
# says which level it was in and what the run was waiting on.
rm -rf "$tmp/save"
set +e
"$exe" --headless --seed 1 --save-dir "$tmp/save" --log-level warning --autoplay idle --levels 1 \
  --frames 600 --state "$tmp/short.json" >"$tmp/short.txt" 2>"$tmp/short.err"
code=$?
set -e
[ "$code" -eq 1 ] || { echo "a run cut short: expected exit 1, got $code"; cat "$tmp/short.err"; exit 1; }
grep -q "^autoplay: played 0, won 0, failed 0$" "$tmp/short.txt"
grep -q "^fistway: the run stopped after 600 frames with 0 of 1 level(s) ended (--levels): level 1 (index 0), .* s in: the run is held by 'Group [0-9]*' ([0-9]* of [0-9]* enemies standing)" "$tmp/short.err" ||
  { cat "$tmp/short.err"; exit 1; }
python3 - "$tmp/short.json" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
assert s["last"] is None, s["last"]   # no level has ended
PY

# A level the autopilot can never end (an enemy standing outside the rooms never comes) does
# not hold a run without --frames for ever: it gives up on it, fails and says where it was.
src=$2
mkdir -p "$tmp/data"
cp -r "$src/assets" "$tmp/data/assets"
python3 - "$tmp/data/assets/levels/Level16.json" <<'PY'
import json, sys
level = json.load(open(sys.argv[1]))
for part in level["object"]["children"]:
    if part["name"] == "Enemy Groups":
        part["children"][0]["children"][1]["position"] = [-20, 0, 5]
json.dump(level, open(sys.argv[1], "w"))
PY
set +e
"$exe" --headless --seed 1 --save-dir "$tmp/stuck.save" --data-dir "$tmp/data/assets" --level 16 \
  --log-level warning --autoplay --levels 1 >"$tmp/stuck.txt" 2>"$tmp/stuck.err"
code=$?
set -e
[ "$code" -eq 1 ] || { echo "a level that cannot end: expected exit 1, got $code"; cat "$tmp/stuck.err"; exit 1; }
grep -q "(a level went on for 600 s without ending) with 0 of 1 level(s) ended (--levels): level 16 (index 15), .*the run is held by 'Group 1'" "$tmp/stuck.err" ||
  { cat "$tmp/stuck.err"; exit 1; }
echo "1 passed, 0 failed"
