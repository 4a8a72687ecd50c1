#!/usr/bin/env bash
# --level N plays level N of the list at once, with the menu, run and panels of the game; the
# player's own progress is neither moved nor written unless --save-dir is given; a level past
# the list, or 0, is a usage error.
set -uo pipefail
exe=$1
src=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
source "$src/tests/e2e/common.bash"

# The list's length: its entries in the app scene.
count=$(grep -o '"LevelPrefab"' "$src/assets/scenes/App.json" | wc -l)

state() { python3 -c 'import json,sys; s=json.load(open(sys.argv[1])); print(s["level"], s["index"], s["prefs"].get("ALL_LEVELS"))' "$1"; }

# The first and the last level of the list, each played to its end by the autopilot.
for n in 1 "$count"; do
  home="$tmp/home$n"
  mkdir -p "$home"
  HOME="$home" XDG_DATA_HOME="" "$exe" --headless --level "$n" --autoplay win --levels 1 --seed 3 \
    --state "$tmp/s$n.json" >"$tmp/out$n.txt" 2>/dev/null
  check "--level $n runs" test $? -eq 0
  check "--level $n plays level $n" grep -q "^level $n (index $((n - 1))): won" "$tmp/out$n.txt"
  check "--level $n writes no progress" test ! -e "$home/.local/share/fistway/prefs.json"
done
check "the run after --level 1 goes on to level 2" test "$(state "$tmp/s1.json")" = "2 1 2"

# With --save-dir the progress is kept as the game keeps it.
"$exe" --headless --level 2 --frames 30 --save-dir "$tmp/save" --state "$tmp/kept.json" >/dev/null 2>&1
check "--level with --save-dir stores the level" python3 -c 'import json,sys; sys.exit(json.load(open(sys.argv[1]))["ALL_LEVELS"] != 2)' "$tmp/save/prefs.json"

for bad in 0 $((count + 1)) -3; do
  "$exe" --headless --level "$bad" --frames 5 --save-dir "$tmp/bad" >/dev/null 2>"$tmp/err.txt"
  code=$?
  check "--level $bad is a usage error (exit $code)" test "$code" -eq 2 -o "$code" -gt 100
  check "--level $bad says what is wrong" grep -q -- "--level" "$tmp/err.txt"
done
finish
