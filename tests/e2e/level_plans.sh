#!/usr/bin/env bash
# The levels made from plans (tools/levels/plans) are what their plans make today: a plan is
# the level's source, so an edit goes into the plan and the level is made again.
set -uo pipefail
src=$2
source "$src/tests/e2e/common.bash"
check "every planned level matches its plan" python3 "$src/tools/levels/make_level.py" --check "$src"/tools/levels/plans/*.json
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# A plan whose rooms fold back onto each other is turned away with its name.
cat >"$tmp/Folded.json" <<'PLAN'
{"name": "Folded", "rooms": [
  {"length": 8, "width": 6, "exit": "right"}, {"length": 8, "width": 6, "exit": "right"},
  {"length": 8, "width": 6, "exit": "right"}, {"length": 12, "width": 8, "exit": "end"}]}
PLAN
python3 "$src/tools/levels/make_level.py" --out "$tmp" "$tmp/Folded.json" 2>"$tmp/err.txt"
check "a folded plan is refused" test $? -ne 0
check "the refusal names the rooms" grep -q "room 4 overlaps room 1" "$tmp/err.txt"

# Broken plans: each problem is one line naming the plan, the room, the group and the enemy by
# its place, with the likely fix for a typing slip. Each case edits the shipped Level16 plan.
broken() {  # broken WHAT EDIT EXPECTED-LINE...
  local what=$1 edit=$2
  shift 2
  python3 - "$src/tools/levels/plans/Level16.json" "$tmp/Broken.json" "$edit" <<'PY'
import json, sys
plan = json.load(open(sys.argv[1]))
plan["name"] = "Broken"
exec(sys.argv[3])
json.dump(plan, open(sys.argv[2], "w"))
PY
  python3 "$src/tools/levels/make_level.py" --out "$tmp" "$tmp/Broken.json" 2>"$tmp/err.txt"
  local code=$?
  check "$what: refused" test "$code" -eq 1
  check "$what: nothing written" test ! -e "$tmp/Broken.json.tmp"
  check "$what: one line per problem" test "$(wc -l <"$tmp/err.txt")" -eq $#
  for line in "$@"; do
    check "$what: says '$line'" grep -qF "$tmp/Broken.json: $line" "$tmp/err.txt"
  done
  [ "$failed" -eq 0 ] || cat "$tmp/err.txt"
}
broken "typed keys" 'plan["grups"] = []; plan["rooms"][1]["groups"][0]["enemies"][2].update(ahead=8, side=0, timeAtack=2)' \
  "unknown key 'grups' (did you mean 'groups', a key of each room?)" \
  "room 2, group 1, enemy 3 (ahead 8, side 0): unknown key 'timeAtack' (did you mean 'timeAttack'?)"
broken "a wrong word" 'plan["rooms"][0]["exit"] = "rigth"; plan["sky"] = "Dsk"' \
  "room 1, exit: 'rigth' is not one of straight, left, right, end (did you mean 'right'?)" \
  "sky: no sky 'Dsk' in assets/levels/skies (did you mean 'Dusk'?)"
broken "a wrong value" 'plan["rooms"][2]["length"] = "long"; del plan["rooms"][1]["width"]' \
  "room 2: 'width' is missing: units across (4 or more)" \
  "room 3, length: expected a number, not \"long\""
broken "an enemy kind that is no template" 'plan["rooms"][1]["groups"][0]["enemies"][0].update(kind="UsualyEnemy", ahead=5.5, side=-2)' \
  "room 2, group 1, enemy 1 (ahead 5.5, side -2): kind: no enemy template 'UsualyEnemy' (templates/enemies/UsualyEnemy.json) (did you mean 'UsuallyEnemy'?)"
broken "an enemy out of its room" 'plan["rooms"][1]["groups"][0]["enemies"][2].update(ahead=30, side=0)' \
  "room 2, group 1, enemy 3 (ahead 30, side 0): stands outside the room"
broken "a sky the level list does not give it" 'plan["name"] = "Level16"; plan["sky"] = "Dusk"' \
  "sky: the level list (assets/scenes/App.json) gives Level16 the sky 'levels/skies/Day', not levels/skies/Dusk"

# The plans' JSON Schema (for editors) is the one the tool writes from its own rules today.
python3 "$src/tools/levels/make_level.py" --schema "$tmp/plan.schema.json"
check "the plan schema is up to date" cmp -s "$tmp/plan.schema.json" "$src/tools/levels/plan.schema.json"
# Every key a plan may hold is in the guide.
missing=$(python3 - "$src" <<'PY'
import sys, pathlib
sys.path.insert(0, sys.argv[1] + "/tools/levels")
import make_level
guide = (pathlib.Path(sys.argv[1]) / "notes/add-a-level.md").read_text()
print(" ".join(k for k in make_level.schema_keys(make_level.PLAN) if f"`{k.rpartition('.')[2]}`" not in guide))
PY
)
check "the guide names every plan key (missing: $missing)" test -z "$missing"
finish
