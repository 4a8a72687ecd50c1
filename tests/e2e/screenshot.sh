#!/usr/bin/env bash
# The desktop program under a display (Xvfb in CI): a portrait screenshot that is not blank.
set -euo pipefail
exe=$1
src=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if [ -z "${DISPLAY:-}" ]; then
  if command -v xvfb-run >/dev/null; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
  fi
  echo "no display and no xvfb-run: 0 passed, 0 failed, 1 skipped"
  exit 0
fi
ALSOFT_DRIVERS=null "$exe" --frames 60 --seed 1 --save-dir "$tmp/save" --screenshot "$tmp/start.png" \
  >"$tmp/out.txt" 2>&1 || { cat "$tmp/out.txt"; exit 1; }
python3 "$src/tests/e2e/png_check.py" "$tmp/start.png" 540 960 64
echo "1 passed, 0 failed"
