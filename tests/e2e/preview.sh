#!/usr/bin/env bash
# The level preview in a window (Xvfb in CI): a shipped level from its path's start and on the
# map, neither blank; a plan edited while it shows is made and read again, and the time from the
# edit to the preview reading it is printed; a level opened with --scene is sent to --preview.
set -uo pipefail
exe=$1
src=$2
source "$src/tests/e2e/common.bash"
with_display "$0" "$@"
tmp=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$tmp"' EXIT
export ALSOFT_DRIVERS=null
png() { python3 "$src/tests/e2e/png_check.py" "$1" 540 960 64; }

"$exe" --preview levels/Level22 --save-dir "$tmp/save" --frames 20 --screenshot "$tmp/free.png" \
  >"$tmp/free.txt" 2>&1
check "the preview runs" test $? -eq 0
check "the preview is 540x960 and not blank" png "$tmp/free.png"
check "the preview says what --validate would" grep -q "preview: showing .*Level22.json, 0 problem(s)" "$tmp/free.txt"
"$exe" --preview levels/Level22 --preview-map --save-dir "$tmp/save" --frames 20 \
  --screenshot "$tmp/map.png" >"$tmp/map.txt" 2>&1
check "the map is 540x960 and not blank" png "$tmp/map.png"

# Refused: a level as a scene (it has no camera), a preview without a window or that plays.
"$exe" --headless --scene levels/Level16 --frames 5 --save-dir "$tmp/save" >"$tmp/scene.txt" 2>&1
check "a level as --scene is a usage error" test $? -eq 2
check "it points to --preview" grep -q "look at it with --preview levels/Level16" "$tmp/scene.txt"
"$exe" --headless --preview levels/Level16 >"$tmp/headless.txt" 2>&1
check "--preview --headless is a usage error" test $? -eq 2
"$exe" --preview levels/Level16 --autoplay >"$tmp/play.txt" 2>&1
check "--preview --autoplay is a usage error" test $? -eq 2

# A plan edited while its level is shown: the level is made again and the preview reads it.
mkdir -p "$tmp/data"
cp -r "$src/assets" "$tmp/data/assets"
cp -r "$src/tools" "$tmp/data/tools"
"$exe" --preview levels/Level16 --data-dir "$tmp/data/assets" --save-dir "$tmp/save" \
  --frames 100000 >"$tmp/live.txt" 2>&1 &
pid=$!
for _ in $(seq 100); do grep -q "preview: showing" "$tmp/live.txt" && break; sleep 0.1; done
python3 - "$tmp/data/tools/levels/plans/Level16.json" <<'PY'
import json, sys
plan = json.load(open(sys.argv[1]))
del plan["rooms"][1]["groups"][0]  # its group gone, the level has one fewer fight
json.dump(plan, open(sys.argv[1], "w"), indent=1)
PY
edited=$(date +%s.%N)
python3 "$tmp/data/tools/levels/make_level.py" "$tmp/data/tools/levels/plans/Level16.json" >/dev/null
for _ in $(seq 100); do grep -q "preview: read again" "$tmp/live.txt" && break; sleep 0.02; done
seen=$(date +%s.%N)
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=
check "the edited level is read again" grep -q "preview: read again .*Level16.json in [0-9]* ms, 0 problem(s)" "$tmp/live.txt"
python3 -c "import sys; print(f'plan edit to preview: {float(sys.argv[2]) - float(sys.argv[1]):.2f} s')" "$edited" "$seen"
grep "read again" "$tmp/live.txt" || cat "$tmp/live.txt"
finish
