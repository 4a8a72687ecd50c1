#!/usr/bin/env bash
# Stored progress through the win, fail and restart paths, checked in the save folder after
# every program run: a won level moves the keys on, a failed and restarted one leaves them, and
# each new run starts where the last one stopped.
set -uo pipefail
exe=$1
src=$2
source "$src/tests/e2e/common.bash"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
save=$tmp/save
# The frame limits only keep a level that cannot end from holding up the test.
run() { "$exe" --headless --seed 2 --save-dir "$save" --log-level warning "$@"; }

# A first start stores level 1 and, at exit, the index it built; nothing is completed yet.
run --frames 30 --state "$tmp/first.json" >/dev/null
check "a first start stores level 1 and index 0" keys_are "$save" 1 - 0
check "a first start builds level 1 at index 0" python3 -c '
import json, sys
s = json.load(open(sys.argv[1]))
assert (s["level"], s["index"]) == (1, 0), s' "$tmp/first.json"

# Fail: standing idle loses the first level's fight; the failed panel's restart builds it
# again and no key changes.
run --autoplay idle --levels 1 --frames 5400 --state "$tmp/fail.json" >"$tmp/fail.txt"
check "level 1 is failed" [ "$(level_lines "$tmp/fail.txt")" = "1 0 failed" ]
check "the keys after a failed level are those before it" keys_are "$save" 1 - 0
check "the restart builds the same level afresh" python3 -c '
import json, sys
s = json.load(open(sys.argv[1]))
assert (s["level"], s["index"]) == (1, 0), s
assert s["death"] is False and s["damage"] == 0, s' "$tmp/fail.json"

# Restart twice more in one run: still no key changes.
run --autoplay idle --levels 2 --frames 10800 >"$tmp/fail2.txt"
check "a restarted level is failed again at the same index" \
  [ "$(level_lines "$tmp/fail2.txt" | tr '\n' ' ')" = "1 0 failed 1 0 failed " ]
check "the keys after two more failures" keys_are "$save" 1 - 0

# Win after restarts, in a new run: the level that was failed is the one won, and the keys
# move on by one level per win.
run --autoplay --levels 2 --frames 10800 --state "$tmp/win.json" >"$tmp/win.txt"
check "the failed level is won, then the next one" \
  [ "$(level_lines "$tmp/win.txt" | tr '\n' ' ')" = "1 0 won 2 1 won " ]
check "the keys after two wins" keys_are "$save" 3 2 2
check "the report's keys are those stored during the run" python3 -c '
import json, sys
s = json.load(open(sys.argv[1]))
assert s["prefs"]["ALL_LEVELS"] == 3 and s["prefs"]["CurrentLevelCount"] == 2, s["prefs"]
assert (s["level"], s["index"]) == (3, 2), s' "$tmp/win.json"

# A run that ends in the middle of a level (the player closed the game) keeps the progress;
# the next one resumes at the same level.
run --autoplay --frames 400 >/dev/null
check "quitting during a level keeps the keys" keys_are "$save" 3 2 2
run --autoplay --levels 1 --frames 5400 >"$tmp/resume.txt"
check "the next run resumes at level 3, index 2" [ "$(level_lines "$tmp/resume.txt")" = "3 2 won" ]
check "and stores its win" keys_are "$save" 4 3 3

# An unreadable save is kept aside and the game starts from level 1.
echo '{"ALL_LEVELS": 4,' >"$save/prefs.json"
run --frames 30 --state "$tmp/torn.json" >/dev/null 2>"$tmp/torn.err"
check "a torn prefs.json starts the game afresh" keys_are "$save" 1 - 0
check "and the torn file is kept aside" \
  bash -c 'ls "$1" | grep -v "^prefs.json$" | xargs -I{} grep -l "ALL_LEVELS\": 4," "$1/{}" | grep -q .' \
  _ "$save"

# A store near the limit a start reads (60,000 keys another program left, 0.9 MB, 1.1 MB if it
# were written indented) stays under it when the game saves into it, so the next start reads it
# instead of setting it aside.
python3 - "$save/prefs.json" <<'PY'
import json, sys
keys = {f"key{i:07d}": 1 for i in range(60000)}
keys.update({"ALL_LEVELS": 4, "CurrentLevelCount": 3})
open(sys.argv[1], "w").write(json.dumps(keys, separators=(",", ":")))
PY
aside=$(ls "$save" | grep -c corrupt)
run --autoplay --levels 1 --frames 5400 >"$tmp/big.txt" 2>"$tmp/big.err"
check "a store of 60,000 keys plays on from its level" [ "$(level_lines "$tmp/big.txt")" = "4 3 won" ]
check "and is saved compact, under the 1 MiB a start reads" \
  python3 -c 'import os, sys; sys.exit(os.path.getsize(sys.argv[1]) >= 1 << 20)' "$save/prefs.json"
run --frames 30 --state "$tmp/big.json" >/dev/null 2>"$tmp/big2.err"
check "the next start reads it, setting nothing aside" \
  bash -c '[ ! -s "$1" ] && [ "$(ls "$2" | grep -c corrupt)" = "$3" ]' _ "$tmp/big2.err" "$save" "$aside"
check "at the level won" keys_are "$save" 5 4 4
finish
