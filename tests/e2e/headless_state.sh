#!/usr/bin/env bash
# A headless run of N frames writes its state report, and stored settings live in the save folder.
set -euo pipefail
exe=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$exe" --headless --frames 120 --seed 3 --save-dir "$tmp/save" --state "$tmp/state.json"
python3 - "$tmp/state.json" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
assert s["frames"] == 120, s
assert abs(s["gameTime"] - 2.0) < 1e-3, s
assert isinstance(s["prefs"], dict), s
PY
echo "1 passed, 0 failed"
