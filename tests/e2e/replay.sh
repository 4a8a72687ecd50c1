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

# Where a record started: its header names the seed, the level, the stored progress, the
# program that made it and its screen, and a replay that would start elsewhere is refused,
# naming the difference, unless --replay-anyway.
check "the record's header names where it started" python3 -c '
import json, sys
h = json.loads(open(sys.argv[1]).readline())
build = h.pop("build")
assert build["kind"] == "desktop" and build["version"].split(" ")[0] == sys.argv[2], build
assert h == {"fistway-input": 1, "seed": 3, "level": 1, "progress": {"CurrentLevelCount": 0},
             "screen": {"width": 540, "height": 960, "pixelsPerPoint": 1}}, h' "$tmp/cut.rec" "$(cat "$src/VERSION")"
mkdir -p "$tmp/ahead.save"
echo '{"ALL_LEVELS": 5, "CurrentLevelCount": 4}' >"$tmp/ahead.save/prefs.json"
# start CASE STATUS PATTERN ARGS...: a replay of cut.rec with ARGS exits STATUS, its standard
# error matching PATTERN (if one is given).
start() {
  local name=$1 status=$2 pattern=$3
  shift 3
  run --seed 3 --replay "$tmp/cut.rec" --frames 5 "$@" >/dev/null 2>"$tmp/$name.err"
  local got=$?
  [ "$got" -eq "$status" ] && { [ -z "$pattern" ] || grep -qE -- "$pattern" "$tmp/$name.err"; } ||
    { echo "  $name: exit $got (expected $status)" >&2; cat "$tmp/$name.err" >&2; return 1; }
}
check "a replay on a save further on is refused, naming both levels and the progress" \
  start ahead 1 "cut.rec: recorded on level 1, this run starts on level 5; stored CurrentLevelCount was 0 when recorded, is 4 here" \
  --save-dir "$tmp/ahead.save"
check "a replay on another --level is refused" \
  start level 1 "cut.rec: recorded on level 1, this run starts on level 9" --save-dir "$tmp/level.save" --level 9
# The same start reached another way: level 1 stored (as after a first start) is level 1.
mkdir -p "$tmp/first.save"
echo '{"ALL_LEVELS": 1, "LastLevelIndex": 0}' >"$tmp/first.save/prefs.json"
check "a replay on a save at level 1 with nothing completed plays" start first 0 "" --save-dir "$tmp/first.save"
check "a refused replay leaves the save as it was" \
  python3 -c 'import json,sys; assert json.load(open(sys.argv[1])) == {"ALL_LEVELS": 5, "CurrentLevelCount": 4}' \
  "$tmp/ahead.save/prefs.json"
check "--replay-anyway plays it all the same, with a warning" \
  start anyway 0 "warning: .*cut.rec: recorded on level 1" --save-dir "$tmp/ahead.save" --replay-anyway
# A record made before records said where they started is not compared, only played.
{ echo '{"fistway-input": 1, "seed": 3}'; tail -n +2 "$tmp/cut.rec"; } >"$tmp/old.rec"
run --seed 3 --replay "$tmp/old.rec" --save-dir "$tmp/ahead.save" --frames 5 >/dev/null 2>"$tmp/old.err"
check "an older record without its start still plays" [ $? -eq 0 ]
{ echo '{"fistway-input": 1, "seed": 3, "level": "one"}'; tail -n +2 "$tmp/cut.rec"; } >"$tmp/badlevel.rec"
run --seed 3 --replay "$tmp/badlevel.rec" --save-dir "$tmp/badlevel.save" >/dev/null 2>"$tmp/badlevel.err"
check "a header with a level that is not a number is refused" grep -q "badlevel.rec: line 1: \"level\"" "$tmp/badlevel.err"

# A record from another build plays, with a warning naming it; a header whose build or screen
# is not as written is refused.
sed '1s/"version":"[^"]*"/"version":"0.0.1 (web build)"/' "$tmp/cut.rec" >"$tmp/older.rec"
run --seed 3 --replay "$tmp/older.rec" --save-dir "$tmp/older.save" --frames 5 >/dev/null 2>"$tmp/older.err"
check "a record from another version plays, with a warning naming it" \
  grep -q "older.rec was recorded by fistway 0.0.1 (web build)" "$tmp/older.err"
for bad in '"screen":{"width":0,"height":960,"pixelsPerPoint":1}' '"screen":"540x960"' \
  '"screen":{"width":540,"height":960}' '"build":{"version":5}'; do
  { python3 -c '
import json, sys
h = json.loads(open(sys.argv[1]).readline())
h.update(json.loads("{" + sys.argv[2] + "}"))
print(json.dumps(h))' "$tmp/cut.rec" "$bad"; tail -n +2 "$tmp/cut.rec"; } >"$tmp/badhead.rec"
  run --seed 3 --replay "$tmp/badhead.rec" --save-dir "$tmp/badhead.save" >/dev/null 2>"$tmp/badhead.err"
  check "a header with $bad is refused, naming the line" grep -q "badhead.rec: line 1: \"${bad:1:5}" "$tmp/badhead.err"
done

# A broken record is refused with the line it failed on.
{ head -1 "$tmp/cut.rec"; echo '{"frame": "soon"}'; } >"$tmp/bad.rec"
run --save-dir "$tmp/bad.save" --replay "$tmp/bad.rec" >/dev/null 2>"$tmp/bad.err"
check "a broken record ends the program with status 1" [ $? -eq 1 ]
check "and names the line" grep -q "bad.rec: line 2:" "$tmp/bad.err"
finish
