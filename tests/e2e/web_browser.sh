#!/usr/bin/env bash
# The browser build in headless Chromium on a phone-sized touch screen: it loads cleanly, a tap
# starts, a drag turns the view, the picture is portrait and drawn, progress survives a reload,
# and the URL's autopilot plays (and wins, once the desktop program's autopilot wins a level).
set -euo pipefail
exe=$1
src=$2
out=$src/build/web

skip() {
  echo "web_browser: skipped: $*"
  echo "0 passed, 0 failed, 1 skipped"
  exit 0
}
for tool in emcc node npm; do
  command -v "$tool" >/dev/null || skip "no $tool here (./dev test installs it)"
done
chromium=${FISTWAY_CHROMIUM:-$(command -v chromium || true)}
[ -n "$chromium" ] || skip "no chromium here (./dev test installs it)"
export FISTWAY_CHROMIUM=$chromium

if [ ! -f "$src/web/node_modules/playwright-core/package.json" ]; then
  (cd "$src/web" && npm install --no-package-lock --no-audit --no-fund --loglevel=error >&2) ||
    skip "playwright-core could not be installed from npm"
fi

# Built once and kept in build/web; later runs rebuild only what changed.
mkdir -p "$out"
exec 9>"$out/.lock"
flock 9
bash "$src/web/build.sh" "$out" >&2

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The browser must do what the desktop program does: where its autopilot wins, so must the page's.
expect=()
if "$exe" --headless --autoplay win --levels 1 --frames 12000 --seed 5 --save-dir "$tmp/save" \
  --log-level warning 2>/dev/null | grep -Eq '^level [0-9]+ \(index [0-9]+\): won'; then
  expect=(--expect-win)
fi
# The browser keeps its profile, crash reports and sound server's runtime folder under HOME and
# TMPDIR: both point into the scratch folder, so nothing outlives the check (left to itself it
# left a pulse-* folder in the system's temporary folder and a profile in the home folder).
mkdir -p "$tmp/home" "$tmp/scratch"
HOME=$tmp/home TMPDIR=$tmp/scratch XDG_CONFIG_HOME=$tmp/home/.config XDG_CACHE_HOME=$tmp/home/.cache \
  node "$src/web/check.mjs" "$out/dist" "${expect[@]}" --shot "$tmp/web.png"
