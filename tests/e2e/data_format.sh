#!/usr/bin/env bash
# docs/data-format.md is what the program writes from its types today: a type, field, model or
# sound added without writing the reference again fails here.
set -uo pipefail
exe=$1
src=$2
source "$src/tests/e2e/common.bash"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$exe" --data-format "$tmp/now.md"
check "the program writes the reference" test $? -eq 0
if ! diff -u "$src/docs/data-format.md" "$tmp/now.md" >"$tmp/diff.txt"; then
  head -n 40 "$tmp/diff.txt"
  echo "docs/data-format.md is out of date: build/release/fistway --data-format docs/data-format.md"
  check "docs/data-format.md is current" false
fi
check "it lists the level list's fields" grep -q '^### LevelManagement$' "$tmp/now.md"
check "it lists the model names" grep -q '`room.wall`' "$tmp/now.md"
check "it lists the sound names" grep -q '`punch`' "$tmp/now.md"
check "it lists the templates with what each is for" grep -q '^| `templates/hazards/FanButton` | A fan.s button' "$tmp/now.md"
check "every field and operation says what it means" test "$(grep -c '|   |$' "$tmp/now.md")" -eq 0
check "every template says what it is for" test "$(grep -c '^| `templates/.*` |   |$' "$tmp/now.md")" -eq 0

# The JSON Schema of data files: every shipped file passes it, and what the loader turns away
# (an unknown field, a value of the wrong kind, an unknown component) it turns away too.
"$exe" --data-schema "$tmp/schema.json"
check "the program writes the schema" test $? -eq 0
mkdir -p "$tmp/bad"
printf '{"object": {"components": [{"type": "Vent", "fields": {"timeWrok": 4}}]}}' >"$tmp/bad/field.json"
printf '{"object": {"components": [{"type": "Vent", "fields": {"timeWork": "long"}}]}}' >"$tmp/bad/value.json"
printf '{"object": {"components": [{"type": "Vnet"}]}}' >"$tmp/bad/type.json"
printf '{"object": {"children": [{"instance": "templates/hazards/Fan", "set": {"Vent": {"speeed": 1}}}]}}' >"$tmp/bad/set.json"
printf '{"type": "SettingsProject", "fields": {"playerSpeeed": 4}}' >"$tmp/bad/asset.json"
python3 - "$tmp/schema.json" "$src/assets" "$tmp/bad" >"$tmp/schema.txt" 2>&1 <<'PY'
import json, pathlib, sys
import jsonschema
schema = json.load(open(sys.argv[1]))
jsonschema.Draft202012Validator.check_schema(schema)
check = jsonschema.Draft202012Validator(schema)
bad = 0
shipped = sorted(pathlib.Path(sys.argv[2]).rglob("*.json"))
for f in shipped:
    errors = list(check.iter_errors(json.load(open(f))))
    if errors:
        bad += 1
        e = min(errors, key=lambda e: len(list(e.absolute_path)))
        print(f"{f}: {'/'.join(map(str, e.absolute_path))}: {e.message[:200]}")
for f in sorted(pathlib.Path(sys.argv[3]).glob("*.json")):
    if check.is_valid(json.load(open(f))):
        bad += 1
        print(f"{f}: passes the schema, but the loader turns it away")
print(f"{len(shipped)} shipped files checked")
sys.exit(1 if bad else 0)
PY
check "every shipped data file passes the schema, and broken ones do not" test $? -eq 0
cat "$tmp/schema.txt"
for f in "$tmp"/bad/*.json; do
  "$exe" --validate "$f" --data-dir "$src/assets" >/dev/null
  code=$?
  check "the loader turns ${f##*/} away as well" test "$code" -eq 1
done

"$exe" --data-format "$tmp/no/such/folder/x.md" 2>"$tmp/err.txt"
check "an unwritable reference is a failure (exit 1)" test $? -eq 1
check "which names the file" grep -q "no/such/folder/x.md" "$tmp/err.txt"
finish
