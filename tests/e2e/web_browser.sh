#!/usr/bin/env bash
# The browser build in headless Chromium on a phone-sized touch screen: it loads cleanly, a tap
# starts, a drag turns the view, the picture is portrait and drawn, a hidden page pauses, progress
# survives a reload, the page installs and starts offline, Lighthouse passes, and the URL's
# autopilot plays (and wins, once the desktop program's autopilot wins a level), ending three
# levels with the desktop program's scene hashes, and the replay the page saves of that run
# plays on the desktop to the same hashes.
set -euo pipefail
exe=$1
src=$2
out=$src/build/web

# Every tool is part of the check: a missing one fails it, naming the Debian package
# (./dev test installs them all).
missing() {
  echo "web_browser: FAILED: $* (./dev test installs it)" >&2
  echo "0 passed, 1 failed"
  exit 1
}
command -v emcc >/dev/null || missing "no emcc here: Debian's emscripten"
command -v node >/dev/null || missing "no node here: Debian's nodejs"
command -v npm >/dev/null || missing "no npm here: Debian's npm"
command -v rsvg-convert >/dev/null || missing "no rsvg-convert here: Debian's librsvg2-bin"
chromium=${FISTWAY_CHROMIUM:-$(command -v chromium || true)}
[ -n "$chromium" ] || missing "no chromium here: Debian's chromium"
export FISTWAY_CHROMIUM=$chromium

# Built once and kept in build/web; later runs rebuild only what changed. The build installs
# the npm tools (workbox-build, playwright-core, lighthouse) from the lock file with npm ci.
mkdir -p "$out"
exec 9>"$out/.lock"
flock 9
bash "$src/web/build.sh" "$out" >&2

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The browser must do what the desktop program does: where its autopilot wins, so must the page's.
expect=()
# (Into a file first: grep -q leaving the pipe early would fail the pipeline under pipefail.)
"$exe" --headless --autoplay win --levels 1 --frames 12000 --seed 5 --save-dir "$tmp/save" \
  --log-level warning >"$tmp/native.txt" 2>/dev/null || true
if grep -Eq '^level [0-9]+ \(index [0-9]+\): won' "$tmp/native.txt"; then
  expect=(--expect-win)
fi
# The same run as the page's: three levels at seed 5, each line ending with the scene's hash.
"$exe" --headless --autoplay win --levels 3 --seed 5 --frames 40000 --save-dir "$tmp/same" \
  --log-level warning >"$tmp/same-run.txt" 2>/dev/null || true
# The browser keeps its profile, crash reports and sound server's runtime folder under HOME and
# TMPDIR: both point into the scratch folder, so nothing outlives the check (left to itself it
# left a pulse-* folder in the system's temporary folder and a profile in the home folder).
mkdir -p "$tmp/home" "$tmp/scratch"
HOME=$tmp/home TMPDIR=$tmp/scratch XDG_CONFIG_HOME=$tmp/home/.config XDG_CACHE_HOME=$tmp/home/.cache \
  node "$src/web/check.mjs" "$out/dist" "${expect[@]}" --shot "$tmp/web.png" \
  --same-run "$tmp/same-run.txt" --replay-out "$tmp/page.rec"
# The page's replay of that run, played by the desktop program: the same level ends, the same
# hashes.
"$exe" --headless --replay "$tmp/page.rec" --seed 5 --save-dir "$tmp/replayed" \
  --log-level warning >"$tmp/replayed.txt" 2>"$tmp/replayed.err" || true
want=$(grep -E '^level [0-9]+ ' "$tmp/same-run.txt" || true)
got=$(grep -E '^level [0-9]+ ' "$tmp/replayed.txt" || true)
if [ -n "$want" ] && [ "$(sed 's/.* hash=//' <<<"$got")" = "$(sed 's/.* hash=//' <<<"$want")" ]; then
  echo "ok   the desktop replays the page's record to the same three level hashes"
else
  echo "FAIL the desktop replays the page's record to the same three level hashes" >&2
  echo "  desktop's run:" >&2
  sed 's/^/  | /' <<<"$want" >&2
  echo "  the page's replay on the desktop:" >&2
  sed 's/^/  | /' "$tmp/replayed.txt" "$tmp/replayed.err" >&2
  exit 1
fi
