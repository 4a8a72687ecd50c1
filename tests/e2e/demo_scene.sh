#!/usr/bin/env bash
# The demo scene as a person opens it: headless, its ride logs the trigger calls; in a window
# (Xvfb in CI) it draws a portrait picture, also through the desktop GL 3.3 core fallback.
set -euo pipefail
exe=$1
src=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$exe" --headless --scene scenes/Demo --frames 200 --save-dir "$tmp/save" >"$tmp/log.txt" 2>&1 ||
  { cat "$tmp/log.txt"; exit 1; }
grep -q "trigger: LookToward(Picture)" "$tmp/log.txt" || { cat "$tmp/log.txt"; exit 1; }
grep -q "trigger: ChangeSpeed(2.5)" "$tmp/log.txt" || { cat "$tmp/log.txt"; exit 1; }
if [ -z "${DISPLAY:-}" ]; then
  if command -v xvfb-run >/dev/null; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
  fi
  echo "no display and no xvfb-run: 1 passed, 0 failed, 2 skipped"
  exit 0
fi
for gl in es core; do
  FISTWAY_GL=$gl ALSOFT_DRIVERS=null "$exe" --scene scenes/Demo --frames 60 --fps \
    --save-dir "$tmp/save" --screenshot "$tmp/$gl.png" >"$tmp/$gl.txt" 2>&1 ||
    { cat "$tmp/$gl.txt"; exit 1; }
  python3 "$src/tests/e2e/png_check.py" "$tmp/$gl.png" 540 960 64
done
grep -q "Core Profile" "$tmp/core.txt" || { echo "no desktop core context"; cat "$tmp/core.txt"; exit 1; }
echo "3 passed, 0 failed"
