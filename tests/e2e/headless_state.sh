#!/usr/bin/env bash
# A headless run of N frames writes its state report, and stored settings live in the save folder.
set -euo pipefail
exe=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$exe" --headless --frames 120 --seed 3 --save-dir "$tmp/save" --state "$tmp/state.json"
python3 - "$tmp/state.json" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
assert s["frames"] == 120, s
assert abs(s["gameTime"] - 2.0) < 1e-3, s
assert isinstance(s["prefs"], dict), s
PY
# Level 7 rides an elevator: the report says what its indicator shows, and lists each enemy
# with its kind, place and flags, and the markers shown (none before the fights begin).
"$exe" --headless --level 7 --frames 30 --seed 3 --state "$tmp/level7.json"
python3 - "$tmp/level7.json" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
assert s["level"] == 7, s["level"]
assert s["elevatorNumber"] == "7", s.get("elevatorNumber")
enemies = s["enemyList"]
assert len(enemies) == s["enemies"]["alive"] + s["enemies"]["down"] + s["enemies"]["dead"], s
for e in enemies:
    assert set(e) >= {"kind", "name", "group", "position", "status", "death", "deathFull", "floor", "engaged"}, e
    assert e["kind"] in s["enemies"], e
    assert len(e["position"]) == 3, e
    assert (e["status"], e["death"], e["engaged"]) == ("alive", False, False), e
assert s["markers"] == [], s["markers"]
PY
echo "1 passed, 0 failed"
