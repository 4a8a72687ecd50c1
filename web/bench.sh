#!/usr/bin/env bash
# The browser build's figures: gzipped sizes of what a phone downloads and the time from
# navigation to the first drawn frame in headless Chromium (median of three loads).
#   web/bench.sh   ->   web wasm_gz_kb=... js_gz_kb=... data_gz_kb=... first_frame_ms=...
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
out=$src/build/web
say() { printf '[web] %s\n' "$*" >&2; }

bash "$src/web/build.sh" "$out" >/dev/null
if [ ! -f "$src/web/node_modules/playwright-core/package.json" ]; then
  (cd "$src/web" && npm install --no-package-lock --no-audit --no-fund --loglevel=error >&2)
fi
kb() { echo $(( ($(gzip -9 -c "$1" | wc -c) + 512) / 1024 )); }
dist=$out/dist
first=$(node "$src/web/check.mjs" "$dist" --bench | sed -n 's/^first_frame_ms=//p')
echo "web wasm_gz_kb=$(kb "$dist/fistway.wasm") js_gz_kb=$(kb "$dist/fistway.js")" \
  "data_gz_kb=$(kb "$dist/fistway.data") first_frame_ms=${first:--1}" \
  "($(date -u +%F), $(nproc) cores)"
