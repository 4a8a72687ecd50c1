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
finish
