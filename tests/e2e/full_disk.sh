#!/usr/bin/env bash
# A full disk under the save folder: the run says its progress was not saved and exits 1, the
# old prefs.json stays whole, no temporary file is left behind, and the --state report claims
# only what was stored. Needs a small tmpfs (as root, or in a user namespace); skipped with a
# message where none can be mounted.
set -uo pipefail
exe=$1
src=$2
if [ "${FULL_DISK_INNER:-}" != 1 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    if unshare -rm true 2>/dev/null; then
      FULL_DISK_INNER=1 exec unshare -rm bash "$0" "$@"
    fi
    echo "skipped: no root and no user namespace to mount a small tmpfs in"
    exit 0
  fi
fi
source "$src/tests/e2e/common.bash"
tmp=$(mktemp -d)
mnt=$tmp/disk
mkdir -p "$mnt"
if ! mount -t tmpfs -o size=256k tmpfs "$mnt" 2>/dev/null; then
  rm -rf "$tmp"
  echo "skipped: a small tmpfs cannot be mounted here"
  exit 0
fi
trap 'umount "$mnt" 2>/dev/null; rm -rf "$tmp"' EXIT
save=$mnt/save
run() { "$exe" --headless --save-dir "$save" --log-level warning "$@"; }
fill() { dd if=/dev/zero of="$mnt/fill" bs=4k >/dev/null 2>&1; sync; }

# With room: one level won and saved.
run --autoplay --levels 1 --frames 5400 >"$tmp/first.txt" 2>"$tmp/first.err"
check "with room the run succeeds" [ $? -eq 0 ]
check "and stores level 2" keys_are "$save" 2 1 1
before=$(cat "$save/prefs.json")
# An earlier report on the same disk, which a report that cannot be written must leave whole.
echo '{"earlier": 1}' >"$mnt/old.json"
run --frames 3 --record "$mnt/old.rec" >/dev/null 2>&1
oldrec=$(cat "$mnt/old.rec")

# The disk fills up: the next win cannot be saved.
fill
run --autoplay --levels 1 --frames 5400 --state "$tmp/full.json" >"$tmp/full.txt" 2>"$tmp/full.err"
status=$?
cat "$tmp/full.err"
check "on a full disk the run exits 1 (not $status)" [ "$status" -eq 1 ]
check "and says the progress was not saved, naming the file" \
  grep -qE "progress not saved: cannot write $save/prefs\.json\.[0-9a-f]{8}\.tmp" "$tmp/full.err"
check "the level itself was played" grep -q "^level 2 (index 1): won" "$tmp/full.txt"
check "the old prefs.json is untouched" [ "$(cat "$save/prefs.json")" = "$before" ]
check "no temporary file is left behind" bash -c '! ls "$1" | grep -q "\.tmp$"' _ "$save"
check "the report claims only the stored progress" python3 -c '
import json, sys
s = json.load(open(sys.argv[1]))
assert s["prefs"].get("ALL_LEVELS") == 2, s["prefs"]' "$tmp/full.json"

# A report that cannot be written on the full disk fails the run too.
run --frames 3 --state "$mnt/state.json" >/dev/null 2>"$tmp/state.err"
check "a --state on the full disk exits 1" [ $? -eq 1 ]
check "and names the file" grep -q "cannot write $mnt/state.json" "$tmp/state.err"
check "leaving no partial report behind" [ ! -e "$mnt/state.json" ]
run --frames 3 --state "$mnt/old.json" >/dev/null 2>&1
check "a report that cannot be replaced on the full disk exits 1" [ $? -eq 1 ]
check "and the earlier report is exactly as it was" [ "$(cat "$mnt/old.json")" = '{"earlier": 1}' ]
run --frames 3 --record "$mnt/old.rec" >/dev/null 2>&1
check "a record that cannot be written on the full disk exits 1" [ $? -eq 1 ]
check "and the earlier record is exactly as it was" [ "$(cat "$mnt/old.rec")" = "$oldrec" ]
check "with no temporary file beside them" bash -c '! ls "$1" | grep -q "\.tmp$"' _ "$mnt"

# Room again: the game resumes where the saved progress stands and saves once more.
rm -f "$mnt/fill" "$mnt/state.json" "$mnt/old.json" "$mnt/old.rec"
run --autoplay --levels 1 --frames 5400 >"$tmp/again.txt" 2>"$tmp/again.err"
check "with room again the run succeeds" [ $? -eq 0 ]
check "resuming at the level that was saved" grep -q "^level 2 (index 1): won" "$tmp/again.txt"
check "and storing the win" keys_are "$save" 3 2 2
finish
