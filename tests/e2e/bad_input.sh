#!/usr/bin/env bash
# Bad input from outside: flags, replays, stored settings and files that cannot be written.
# Each case gives a message naming the flag or file and the status of its kind (2 usage,
# 1 failed run), or starts cleanly with the old file kept aside.
set -uo pipefail
exe=$1
src=$2
source "$src/tests/e2e/common.bash"
tmp=$(mktemp -d)
trap 'chmod -R u+rwx "$tmp" 2>/dev/null; rm -rf "$tmp"' EXIT
run() { "$exe" --headless --save-dir "$tmp/save" --log-level warning "$@"; }

# expect STATUS PATTERN ARGS...: the run exits with STATUS and its standard error matches PATTERN.
expect() {
  local status=$1 pattern=$2
  shift 2
  "$@" >"$tmp/out.txt" 2>"$tmp/err.txt"
  local got=$?
  if [ "$got" -ne "$status" ] || ! grep -qE -- "$pattern" "$tmp/err.txt"; then
    echo "  $*: exit $got (expected $status), stderr:" >&2
    sed 's/^/    /' "$tmp/err.txt" >&2
    return 1
  fi
}

# ---- the command line: every usage error exits 2 and names its flag
check "an unknown flag" expect 2 "--nosuch" run --nosuch
check "--frames not a number" expect 2 "^fistway: --frames" run --frames abc
check "--frames negative" expect 2 "^fistway: --frames" run --frames -3
check "--seed -1 does not wrap" expect 2 "^fistway: --seed" run --seed -1
check "--seed beyond 64 bits is refused, not clamped" expect 2 "^fistway: --seed" \
  run --seed 18446744073709551616
check "--levels 0 names its range in a few digits" expect 2 "^fistway: --levels: .* from 1 to 2147483647" \
  run --autoplay --levels 0
check "--level 0" expect 2 "^fistway: --level:" run --level 0
check "an empty --save-dir" expect 2 "^fistway: --save-dir" "$exe" --headless --save-dir "" --frames 1
check "an empty --state" expect 2 "^fistway: --state" run --frames 1 --state ""
check "--screenshot without a window" expect 2 "^fistway: --screenshot" run --frames 1 --screenshot "$tmp/x.png"
for bad in "10,0,0" "10,0,0,0,5" "a,b,c,d" "-1,0,0,0" "nan,0,0,0" "0,0,5000,0" "10,0,0,0x"; do
  check "--safe-area $bad" expect 2 "^fistway: --safe-area: expected T,R,B,L" run --frames 1 --safe-area "$bad"
done
check "--safe-area in pixels runs" run --frames 5 --safe-area 47,0,34.5,0
"$exe" --help >/dev/null 2>&1
check "--help is no error" [ $? -eq 0 ]
# Leading zeros are decimal: 010 frames are ten frames, not eight.
run --frames 010 --state "$tmp/ten.json" >/dev/null 2>&1
check "--frames 010 runs ten frames" python3 -c '
import json, sys
assert json.load(open(sys.argv[1]))["frames"] == 10' "$tmp/ten.json"
# Seeds beyond 2^63 are read exactly (the record's header carries the seed the game used).
for seed in 18446744073709551615 18446744073709551614; do
  run --seed "$seed" --frames 2 --record "$tmp/seed.rec" >/dev/null 2>&1
  check "--seed $seed is the game's seed" grep -q "\"seed\":$seed}" "$tmp/seed.rec"
done

# ---- files the run cannot write fail the run
check "a --state in a missing folder" expect 1 "cannot write $tmp/none/s.json" \
  run --frames 1 --state "$tmp/none/s.json"
check "a --record in a missing folder" expect 1 "cannot write $tmp/none/r.rec" \
  run --frames 1 --record "$tmp/none/r.rec"
# A device in place of the report: refused before the run, and the node itself left alone. The
# node is a private one (the machine's own /dev is never a target here, so a run as root cannot
# take a device away from it); a full disk is full_disk.sh's, on a small tmpfs of its own.
if mknod "$tmp/full" c 1 7 2>/dev/null; then
  check "a --state on a device is refused" expect 1 "$tmp/full: not a regular file" \
    run --frames 1 --state "$tmp/full"
  check "and the device node is still there" [ -c "$tmp/full" ]
fi

# ---- replays: what is not a whole, sane record is refused before the run
H='{"fistway-input": 1, "seed": 1}'
ev() { printf '{"frame": %s, "event": {"kind": "fingerDown", "id": %s, "x": %s, "y": 2}}\n' "$@"; }
: >"$tmp/empty.rec"
mkdir -p "$tmp/folder.rec"
ev 5 1 1 >"$tmp/nohead.rec"
{ echo "$H"; ev 5 1e42 1; } >"$tmp/floatid.rec"
{ echo "$H"; ev 9223372036854775800 1 1; } >"$tmp/bigframe.rec"
{ echo "$H"; echo '{"end": -5}'; } >"$tmp/negend.rec"
{ echo "$H"; ev 5 1 1e300; } >"$tmp/infinite.rec"
{ echo "$H"; for i in $(seq 1 30); do ev 1 "$i" 1; done; } >"$tmp/fingers.rec"
{ echo "$H"; ev 9 1 1; ev 3 2 1; } >"$tmp/backwards.rec"
for bad in empty folder nohead floatid bigframe negend infinite fingers backwards; do
  check "a replay $bad.rec is refused" expect 1 "^fistway: $tmp/$bad.rec" run --replay "$tmp/$bad.rec"
done

# ---- stored settings
save=$tmp/save
mkdir -p "$save"
# Progress out of range: reported, kept aside, play starts at level 1.
echo '{"ALL_LEVELS": -5, "CurrentLevelCount": 2}' >"$save/prefs.json"
run --frames 30 --state "$tmp/range.json" >/dev/null 2>"$tmp/err.txt"
check "out-of-range progress is reported" grep -q "ALL_LEVELS = -5" "$tmp/err.txt"
check "out-of-range progress is kept aside" grep -q -- "-5" "$save/prefs.json.corrupt"
check "and play starts at level 1" keys_are "$save" 1 - 0
echo '{"ALL_LEVELS": 2147483647}' >"$save/prefs.json"
run --frames 30 >/dev/null 2>"$tmp/err.txt"
check "progress at the integer limit is kept aside in a second copy" \
  grep -q 2147483647 "$save/prefs.json.corrupt.2"
check "the first copy stays" grep -q -- "-5" "$save/prefs.json.corrupt"
# One bad value costs that key only.
echo '{"ALL_LEVELS": 4, "CurrentLevelCount": 3, "Volume": "loud"}' >"$save/prefs.json"
run --frames 30 >/dev/null 2>"$tmp/err.txt"
check "a bad value is named" grep -q "'Volume'" "$tmp/err.txt"
check "the level reached survives a bad value beside it" keys_are "$save" 4 3 3
# Unreadable (not a permission a root user would notice: a folder in its place).
rm -f "$save/prefs.json"
mkdir -p "$save/prefs.json"
check "a prefs.json that cannot be read is reported, not taken as absent" \
  expect 0 "unreadable.*kept aside" run --frames 30
check "the bad value's file was kept aside as a third copy" grep -q loud "$save/prefs.json.corrupt.3"
check "and is moved aside, not overwritten" [ -d "$save/prefs.json.corrupt.4" ]
check "the game starts from defaults" keys_are "$save" 1 - 0

# ---- files that are not regular where the program reads or appends: refused, never waited on
# (each run is given twenty seconds; a FIFO opened the plain way would hold it for ever)
mkfifo "$tmp/fifo.rec" "$tmp/fifo.json"
check "a FIFO as the replay is refused" expect 1 "^fistway: $tmp/fifo.rec: not a regular file \(a FIFO\)" \
  timeout 20 "$exe" --headless --save-dir "$tmp/fifo-replay" --replay "$tmp/fifo.rec"
timeout 20 "$exe" --validate "$tmp/fifo.json" >"$tmp/out.txt" 2>&1
check "a FIFO to --validate is reported, not read (exit 1)" [ $? -eq 1 ]
check "and named in the report" grep -q "^$tmp/fifo.json: /: not a regular file (a FIFO)" "$tmp/out.txt"
fifo=$tmp/fifo-save
mkdir -p "$fifo"
mkfifo "$fifo/prefs.json" "$fifo/attribution.log"
check "a FIFO as prefs.json or attribution.log does not hold up a run" \
  expect 0 "prefs.json unreadable \(cannot read it: not a regular file\)" \
  timeout 20 "$exe" --headless --save-dir "$fifo" --frames 30
check "the log's FIFO is named" grep -q "attribution: $fifo/attribution.log: not a regular file (a FIFO)" "$tmp/err.txt"
check "the stored FIFO is kept aside" [ -p "$fifo/prefs.json.corrupt" ]
check "the log's FIFO is left where it is" [ -p "$fifo/attribution.log" ]
check "and the game saved afresh" keys_are "$fifo" 1 - 0
rm -f "$fifo/prefs.json.lock" "$fifo/prefs.json"
mkfifo "$fifo/prefs.json.lock"
check "a FIFO as the store's lock fails the save, naming it" \
  expect 1 "progress not saved: .*prefs.json.lock is not a regular file" \
  timeout 20 "$exe" --headless --save-dir "$fifo" --frames 30 --log-level warning

# ---- no display
if command -v xvfb-run >/dev/null || [ -z "${DISPLAY:-}" ]; then
  env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$exe" --frames 5 >"$tmp/out.txt" 2>"$tmp/err.txt"
  status=$?
  check "with no display the window build exits 1 (not $status)" [ "$status" -eq 1 ]
  check "and says so, suggesting --headless" grep -q "no display.*--headless" "$tmp/err.txt"
fi
finish
