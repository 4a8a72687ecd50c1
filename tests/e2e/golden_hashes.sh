#!/usr/bin/env bash
# The same run everywhere: the autopilot's levels 1, 10 and 30 at seed 1 end with these scene
# hashes, on every build of the program (the browser check compares the page's with the
# desktop's). A change to the game that moves a level's end moves its hash: when that is meant,
# write the new hash here, in the same commit, and say so in its message.
set -uo pipefail
exe=$1
src=$2
source "$src/tests/e2e/common.bash"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# level hash
golden=(
  "1 e444cfdadbf3e0f9"
  "10 aa6249f413213720"
  "30 c756b7891b4c58eb"
)

for entry in "${golden[@]}"; do
  read -r level want <<<"$entry"
  "$exe" --headless --autoplay win --levels 1 --level "$level" --seed 1 --frames 40000 \
    --state "$tmp/$level.json" --log-level warning >"$tmp/$level.txt" 2>&1
  got=$(sed -nE "s/^level $level \(index [0-9]+\): (won|failed) after [0-9.]+ s hash=([0-9a-f]+)$/\2/p" "$tmp/$level.txt")
  if [ "$got" = "$want" ]; then
    check "level $level ends with its golden hash" true
  else
    echo "level $level at seed 1 ended with hash=${got:-none} where the golden hash is $want." >&2
    echo "  If the change meant to move it, write \"$level ${got:-?}\" into golden= in" >&2
    echo "  tests/e2e/golden_hashes.sh. The run's output:" >&2
    sed 's/^/  | /' "$tmp/$level.txt" >&2
    check "level $level ends with its golden hash" false
  fi
  # The report's entry for the level carries the same hash as the line.
  check "level $level's --state entry carries the line's hash" python3 -c '
import json, sys
levels = json.load(open(sys.argv[1]))["run"]["levels"]
assert [l.get("hash") for l in levels] == [sys.argv[2]], (levels, sys.argv[2])
' "$tmp/$level.json" "$got"
done
finish
