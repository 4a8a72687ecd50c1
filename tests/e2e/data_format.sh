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
"$exe" --data-format "$tmp/no/such/folder/x.md" 2>"$tmp/err.txt"
check "an unwritable reference is a failure (exit 1)" test $? -eq 1
check "which names the file" grep -q "no/such/folder/x.md" "$tmp/err.txt"
finish
