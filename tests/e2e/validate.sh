#!/usr/bin/env bash
# --validate: the shipped assets pass; bad files print FILE: POINTER: message and exit 1.
set -euo pipefail
exe=$1
src=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$exe" --validate "$src/assets" >"$tmp/ok.txt"
grep -q "with errors" "$tmp/ok.txt"
grep -q ", 0 with errors" "$tmp/ok.txt" || { cat "$tmp/ok.txt"; exit 1; }

mkdir -p "$tmp/assets/bad"
printf '{"object": {"components": [{"type": "NoSuchThing"}]}}' >"$tmp/assets/bad/type.json"
printf '{"object": {"children": [' >"$tmp/assets/bad/torn.json"
printf '{"object": {"position": [1, 2]}}' >"$tmp/assets/bad/vector.json"
python3 -c 'print("[" * 200000)' >"$tmp/assets/bad/deep.json"
head -c 3000 /dev/urandom >"$tmp/assets/bad/noise.json"
# Links that loop or lead nowhere are named, not passed over.
ln -s loop.json "$tmp/assets/bad/loop.json"
ln -s nowhere.json "$tmp/assets/bad/dangling.json"
set +e
"$exe" --validate "$tmp/assets/bad" "$tmp/assets/bad/missing.json" >"$tmp/bad.txt" 2>"$tmp/err.txt"
code=$?
set -e
cat "$tmp/bad.txt"
[ "$code" -eq 1 ] || { echo "expected exit 1, got $code"; cat "$tmp/err.txt"; exit 1; }
grep -q "type.json: /object/components/0/type: GameObject: unknown component type 'NoSuchThing'" "$tmp/bad.txt"
grep -q "torn.json: /: not valid JSON" "$tmp/bad.txt"
grep -q "vector.json: /object/position: GameObject: expected \[x, y, z\]" "$tmp/bad.txt"
grep -q "deep.json: /: not valid JSON" "$tmp/bad.txt"
grep -q "noise.json: /: not valid JSON" "$tmp/bad.txt"
grep -q "missing.json: /: cannot read the file" "$tmp/bad.txt"
grep -q "loop.json: /: cannot read the file (Too many levels of symbolic links)" "$tmp/bad.txt"
grep -q "dangling.json: /: cannot read the file (No such file or directory)" "$tmp/bad.txt"
grep -q "validated 8 file(s), 8 with errors" "$tmp/bad.txt"
# Values that only a second look catches: a number beyond a double, a skin index past the
# skin's materials (which once crashed level 2), each named with its file and pointer.
mkdir -p "$tmp/more/templates/enemies"
printf '{"object": {"children": [{"position": [0, 1e309, 0]}]}}' >"$tmp/more/huge.json"
sed '0,/"idSkin": 0/s//"idSkin": 99/' "$src/assets/templates/enemies/UsuallyEnemy.json" \
  >"$tmp/more/templates/enemies/UsuallyEnemy.json"
set +e
"$exe" --validate "$tmp/more" --data-dir "$src/assets" >"$tmp/more.txt" 2>&1
code=$?
set -e
cat "$tmp/more.txt"
[ "$code" -eq 1 ] || { echo "expected exit 1, got $code"; exit 1; }
grep -q "huge.json: /object/children/0/position/1: number overflow parsing '1e309'" "$tmp/more.txt"
grep -qE "UsuallyEnemy.json: /object/components/0/fields/idSkin: (.*: )?expected the index of one of the skin.s" "$tmp/more.txt"

# A folder with nothing to check, or one that cannot be read, is a failure, not "0 files".
mkdir -p "$tmp/empty"
set +e
"$exe" --validate "$tmp/empty" >"$tmp/empty.txt" 2>&1
code=$?
set -e
[ "$code" -eq 1 ] || { echo "an empty folder: expected exit 1, got $code"; cat "$tmp/empty.txt"; exit 1; }
grep -q "empty: /: no data files" "$tmp/empty.txt"
if [ "$(id -u)" -ne 0 ]; then
  mkdir -p "$tmp/locked/inner"
  printf '{"object": {}}' >"$tmp/locked/ok.json"
  chmod 000 "$tmp/locked/inner"
  set +e
  "$exe" --validate "$tmp/locked" >"$tmp/locked.txt" 2>&1
  code=$?
  set -e
  chmod 755 "$tmp/locked/inner"
  [ "$code" -eq 1 ] || { echo "an unreadable subfolder: expected exit 1, got $code"; exit 1; }
  grep -q "inner: /: cannot read the folder" "$tmp/locked.txt"
else
  echo "skipped: unreadable folders (root reads every folder)"
fi

# A level that cannot be played through (a group no trigger engages) fails the asset folder it
# sits in: its error is said once, under the level's own file, and names the fix; the level list
# that uses it says only that it cannot load it.
mkdir -p "$tmp/broken"
cp -r "$src/assets" "$tmp/broken/assets"
python3 - "$tmp/broken/assets/levels/Level16.json" <<'PY'
import json, sys
level = json.load(open(sys.argv[1]))
for part in level["object"]["children"]:
    if part["name"] == "Path":
        triggers = part["components"][0]["fields"]["triggers"]
        triggers[:] = [t for t in triggers if t.get("object") != {"ref": "group2"}]
json.dump(level, open(sys.argv[1], "w"))
PY
set +e
"$exe" --validate "$tmp/broken/assets" >"$tmp/broken.txt" 2>&1
code=$?
set -e
cat "$tmp/broken.txt"
[ "$code" -eq 1 ] || { echo "an unplayable level: expected exit 1, got $code"; exit 1; }
[ "$(grep -c "no path trigger engages this group" "$tmp/broken.txt")" -eq 2 ] # the level, the list's summary
grep -q "^$tmp/broken/assets/levels/Level16.json: /object/children/6/children/1: Level16 > Enemy Groups > Group 2: no path trigger engages this group .*add a trigger where the run should stop for them$" "$tmp/broken.txt"
grep -q "^$tmp/broken/assets/scenes/App.json: .*template 'levels/Level16' cannot be loaded" "$tmp/broken.txt"
! grep -q "^levels/Level16.json" "$tmp/broken.txt"
grep -q "validated .* file(s), 2 with errors" "$tmp/broken.txt"
echo "1 passed, 0 failed"
