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
set +e
"$exe" --validate "$tmp/assets/bad" "$tmp/assets/bad/missing.json" >"$tmp/bad.txt" 2>"$tmp/err.txt"
code=$?
set -e
cat "$tmp/bad.txt"
[ "$code" -eq 1 ] || { echo "expected exit 1, got $code"; cat "$tmp/err.txt"; exit 1; }
grep -q "type.json: /object/components/0/type: unknown component type 'NoSuchThing'" "$tmp/bad.txt"
grep -q "torn.json: /: not valid JSON" "$tmp/bad.txt"
grep -q "vector.json: /object/position: expected \[x, y, z\]" "$tmp/bad.txt"
grep -q "deep.json: /: not valid JSON" "$tmp/bad.txt"
grep -q "noise.json: /: not valid JSON" "$tmp/bad.txt"
grep -q "missing.json: /: cannot read the file" "$tmp/bad.txt"
grep -q "validated 6 file(s), 6 with errors" "$tmp/bad.txt"
echo "1 passed, 0 failed"
