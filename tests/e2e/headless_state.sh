#!/usr/bin/env bash
# A headless run of N frames writes its state report, and stored settings live in the save folder.
set -euo pipefail
exe=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$exe" --headless --frames 120 --seed 3 --save-dir "$tmp/save" --state "$tmp/state.json"
python3 - "$tmp/state.json" "$tmp/save/prefs.json" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
assert s["frames"] == 120, s
assert abs(s["gameTime"] - 2.0) < 1e-3, s
# A fresh save holds the progress of level 1 and nothing else; the report's keys are the file's.
assert s["prefs"] == {"ALL_LEVELS": 1}, s["prefs"]
stored = json.load(open(sys.argv[2]))
assert all(isinstance(v, int) for v in stored.values()), stored
for key, value in s["prefs"].items():
    assert stored.get(key) == value, (key, value, stored)
PY
# A won level moves the stored progress on, in the report and in the file.
"$exe" --headless --autoplay --levels 1 --seed 3 --save-dir "$tmp/save" --state "$tmp/won.json" >/dev/null
python3 - "$tmp/won.json" "$tmp/save/prefs.json" <<'PY'
import json, sys
prefs = json.load(open(sys.argv[1]))["prefs"]
stored = json.load(open(sys.argv[2]))
for key, value in {"ALL_LEVELS": 2, "CurrentLevelCount": 1}.items():
    assert prefs.get(key) == value, (key, prefs)
    assert stored.get(key) == value, (key, stored)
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
# The run's ended levels, in order: two wins by the autopilot, then a loss by the idle one.
"$exe" --headless --seed 3 --save-dir "$tmp/run" --autoplay win --levels 2 --state "$tmp/won.json" >/dev/null
"$exe" --headless --seed 3 --save-dir "$tmp/run" --autoplay idle --levels 1 --state "$tmp/lost.json" >/dev/null
python3 - "$tmp/won.json" "$tmp/lost.json" <<'PY'
import json, sys
won = json.load(open(sys.argv[1]))["run"]["levels"]
lost = json.load(open(sys.argv[2]))["run"]["levels"]
assert [(l["level"], l["result"]) for l in won] == [(1, "won"), (2, "won")], won
assert [(l["level"], l["result"]) for l in lost] == [(3, "failed")], lost
for l in won + lost:
    assert set(l) == {"level", "result", "time", "hits", "hash"} and len(l["hash"]) == 16, l
    assert 0 < l["time"] < 600 and isinstance(l["hits"], int) and l["hits"] >= 0, l
assert lost[0]["hits"] > 0, lost
PY
echo "1 passed, 0 failed"
