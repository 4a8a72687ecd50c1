#!/usr/bin/env bash
# Determinism: a recorded run replayed with the same seed and data ends in the same state, to
# the bit (the report's scene hash covers every object's pose), and a replay stops where its
# record did.
set -uo pipefail
exe=$1
src=$2
source "$src/tests/e2e/common.bash"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
run() { "$exe" --headless --log-level warning "$@"; }

# same_state A B: the two reports are identical and carry a scene hash.
same_state() {
  cmp -s "$1" "$2" && grep -q '"sceneHash"' "$1" || { diff "$1" "$2" >&2; return 1; }
}

# record_and_replay NAME SEED ARGS...: a fresh save for each of the two runs.
record_and_replay() {
  local name=$1 seed=$2
  shift 2
  run --seed "$seed" --save-dir "$tmp/$name.rec.save" --record "$tmp/$name.rec" \
    --state "$tmp/$name.a.json" "$@" >/dev/null
  run --seed "$seed" --save-dir "$tmp/$name.play.save" --replay "$tmp/$name.rec" \
    --state "$tmp/$name.b.json" >/dev/null
}

# Two won levels: the level is rebuilt in between, with new bodies, ragdolls and panels.
record_and_replay won 1 --autoplay --levels 2
check "two won levels replay to the same state" same_state "$tmp/won.a.json" "$tmp/won.b.json"
check "the replay has played the recorded frames and no more" python3 -c '
import json, sys
a, b = (json.load(open(p)) for p in sys.argv[1:])
assert b["frames"] == a["frames"] and a["level"] == 3, (a["frames"], b["frames"], a["level"])
' "$tmp/won.a.json" "$tmp/won.b.json"
check "both runs stored the same progress" cmp -s "$tmp/won.rec.save/prefs.json" "$tmp/won.play.save/prefs.json"

# A failed level and its restart, with another seed.
record_and_replay failed 7 --autoplay idle --levels 2
check "a failed and restarted level replays to the same state" \
  same_state "$tmp/failed.a.json" "$tmp/failed.b.json"

# Cut in the middle of the first fight, with punched bodies in the air.
record_and_replay cut 3 --autoplay --frames 700
check "a run cut during a fight replays to the same state" same_state "$tmp/cut.a.json" "$tmp/cut.b.json"

# A record without its end mark (the recording run was killed) replays up to a second past its
# last event; --frames asks for any other length.
grep -v '"end"' "$tmp/cut.rec" >"$tmp/killed.rec"
last=$(sed -nE 's/.*"frame":([0-9]+).*/\1/p' "$tmp/killed.rec" | tail -1)
run --seed 3 --save-dir "$tmp/killed.save" --replay "$tmp/killed.rec" --state "$tmp/killed.json" >/dev/null
check "a record cut short replays a second past its last event" \
  grep -q "\"frames\": $((last + 60))," "$tmp/killed.json"
run --seed 3 --save-dir "$tmp/longer.save" --replay "$tmp/cut.rec" --frames 900 \
  --state "$tmp/longer.json" >/dev/null
check "--frames sets the length of a replay" grep -q '"frames": 900,' "$tmp/longer.json"

# Another seed draws other numbers, so the same input leads elsewhere; the replay says so.
run --seed 4 --save-dir "$tmp/other.save" --replay "$tmp/cut.rec" --state "$tmp/other.json" \
  >/dev/null 2>"$tmp/other.err"
check "a replay with another seed is flagged" grep -q "recorded with --seed 3" "$tmp/other.err"

# A broken record is refused with the line it failed on.
{ head -1 "$tmp/cut.rec"; echo '{"frame": "soon"}'; } >"$tmp/bad.rec"
run --save-dir "$tmp/bad.save" --replay "$tmp/bad.rec" >/dev/null 2>"$tmp/bad.err"
check "a broken record ends the program with status 1" [ $? -eq 1 ]
check "and names the line" grep -q "bad.rec: line 2:" "$tmp/bad.err"
finish
