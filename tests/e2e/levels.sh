#!/usr/bin/env bash
# The whole game from a fresh save: levels 1 to 15 at indices 0 to 14 in order, then random
# indices from 0 to 14, every one won, and the stored progress right after each level.
set -uo pipefail
exe=$1
src=$2
source "$src/tests/e2e/common.bash"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# A level takes well under a minute of game time; the frame limits (a minute and a half per
# level) only keep a level that cannot end from holding up the test.
run() { "$exe" --headless --log-level warning "$@"; }

# One program run of sixteen levels.
run --seed 1 --save-dir "$tmp/one" --autoplay --levels 16 --frames $((16 * 5400)) --state "$tmp/one.json" >"$tmp/one.txt"
cat "$tmp/one.txt"
level_lines "$tmp/one.txt" >"$tmp/one.levels"
for n in $(seq 1 15); do
  check "level $n is played $n-th, at index $((n - 1)), and won" \
    [ "$(sed -n "${n}p" "$tmp/one.levels")" = "$n $((n - 1)) won" ]
done
check "level 16 is the 16th, at an index from 0 to 14, and won" \
  grep -qxE "16 ([0-9]|1[0-4]) won" <(sed -n 16p "$tmp/one.levels")
check "sixteen levels and no more were played" [ "$(wc -l <"$tmp/one.levels")" -eq 16 ]
check "the summary counts sixteen wins" grep -qx "autoplay: played 16, won 16, failed 0" "$tmp/one.txt"
# After the sixteenth win the game is on level 17, at a random index, which is the one left
# behind at exit.
check "the stored keys after sixteen wins in one run" keys_are "$tmp/one" 17 16 any
check "the state report is on level 17 and its index is the one stored at exit" python3 - \
  "$tmp/one.json" "$tmp/one/prefs.json" <<'PY'
import json, sys
s, prefs = json.load(open(sys.argv[1])), json.load(open(sys.argv[2]))
assert s["level"] == 17 and 0 <= s["index"] <= 14, s
assert prefs["LastLevelIndex"] == s["index"], (prefs, s["index"])
PY

# The same sixteen levels one program run each: the keys are checked after every level, and
# each run starts where the previous one stopped. Up to the 14th win the next index is the next
# in the list, and so is where a new run starts. From level 15 on a new run starts at a drawn
# index, and from the 15th win on the next index is drawn too (a different seed each run varies
# the draws).
# Levels 3 to 13 go the same way as 1, 2 and 14 (the first run covers them in order), so the
# save jumps from after level 2 to after level 13, as those wins would have left it.
for n in 1 2 14 15 16; do
  if [ "$n" -eq 14 ]; then
    printf '{"ALL_LEVELS": 14, "CurrentLevelCount": 13, "LastLevelIndex": 13}\n' >"$tmp/each/prefs.json"
  fi
  run --seed "$n" --save-dir "$tmp/each" --autoplay --levels 1 --frames 5400 >"$tmp/each$n.txt"
  line=$(level_lines "$tmp/each$n.txt")
  if [ "$n" -le 14 ]; then
    check "run $n plays level $n at index $((n - 1)) and wins" [ "$line" = "$n $((n - 1)) won" ]
  else
    check "run $n plays level $n at a drawn index and wins" grep -qxE "$n ([0-9]|1[0-4]) won" <<<"$line"
  fi
  if [ "$n" -lt 15 ]; then
    check "the stored keys after level $n" keys_are "$tmp/each" $((n + 1)) "$n" "$n"
  else
    check "the stored keys after level $n" keys_are "$tmp/each" $((n + 1)) "$n" any
  fi
done
finish
