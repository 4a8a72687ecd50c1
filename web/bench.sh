#!/usr/bin/env bash
# The browser build's figures, as a phone meets the page: the bytes moved for the first visit
# (compressed, as the server sends them) and the time from navigation to the first drawn frame
# in headless Chromium, unthrottled and at 1.6 Mbit/s with 150 ms latency (medians of three
# loads, each with an empty cache; FISTWAY_BENCH_RUNS=N for N). One line on standard output:
#   web transferred_kb=T first_frame_ms=F throttled_first_frame_ms=S
# Goals: T <= 900, F <= 800, S <= 6000. A figure past its goal is said on standard error, with
# every unthrottled load's first frame and when each step of the start ended (medians, ms from
# navigation): the files fetched, the wasm compiled and instantiated, main entered, the game's
# scene opened, the first frame drawn.
# A second line times the game's climax on a slow phone: level 30 played by the autopilot with
# the CPU slowed 4x, each game frame's simulation (everything but drawing) from the first super
# punch to the level's end, as the page measures it (web/simbench.mjs):
#   web sim_median_ms=M sim_p99_ms=P level=30 throttle=4
# Goal: P <= 8. FISTWAY_BENCH_SIM=0 leaves it out.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
out=$src/build/web
say() { printf '[web] %s\n' "$*" >&2; }

bash "$src/web/build.sh" "$out" >/dev/null
if [ ! -f "$src/web/node_modules/playwright-core/package.json" ]; then
  (cd "$src/web" && npm install --no-package-lock --no-audit --no-fund --loglevel=error >&2)
fi
export FISTWAY_CHROMIUM=${FISTWAY_CHROMIUM:-$(command -v chromium || true)}
# The browser keeps its profile and its sound server's runtime folder under HOME and TMPDIR:
# both point into a scratch folder of this run, removed at the end.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/tmp"
browse() {
  HOME=$scratch/home TMPDIR=$scratch/tmp XDG_CONFIG_HOME=$scratch/home/.config \
    XDG_CACHE_HOME=$scratch/home/.cache node "$@"
}
figures=$(browse "$src/web/check.mjs" "$out/dist" --bench --runs "${FISTWAY_BENCH_RUNS:-3}")
pick() { sed -n "s/^$1=//p" <<<"$figures"; }
t=$(pick transferred_kb)
f=$(pick first_frame_ms)
s=$(pick throttled_first_frame_ms)
echo "web transferred_kb=${t:--1} first_frame_ms=${f:--1} throttled_first_frame_ms=${s:--1}"
over() { [ "${1:--1}" -lt 0 ] || [ "$1" -gt "$2" ]; }
over "$t" 900 && say "transferred ${t:-?} KB: the goal is at most 900 KB"
over "$f" 800 && say "first frame after ${f:-?} ms: the goal is at most 800 ms"
over "$s" 6000 && say "throttled first frame after ${s:-?} ms: the goal is at most 6000 ms"
if [ "${FISTWAY_BENCH_SIM:-1}" != 0 ]; then
  sim=$(browse "$src/web/simbench.mjs" "$out/dist" --level 30 --throttle 4)
  case $sim in
    error=*) echo "web sim_median_ms=-1 sim_p99_ms=-1 level=30 throttle=4"; say "the climax was not timed: ${sim#error=}" ;;
    *)
      echo "web $(sed 's/ sim_frames=[0-9]*//; s/ slowest_ms_at_frame=.*//' <<<"$sim")"
      p99=$(sed -n 's/.*sim_p99_ms=\([0-9.]*\).*/\1/p' <<<"$sim")
      awk -v p="$p99" 'BEGIN { exit !(p > 8) }' && say "the climax's simulation p99 is $p99 ms: the goal is at most 8 ms"
      say "climax: $sim"
      ;;
  esac
fi
say "unthrottled first frames: $(pick first_frame_runs_ms) ms"
say "steps: $(pick steps_ms)"
say "($(date -u +%F), $(nproc) cores)"
