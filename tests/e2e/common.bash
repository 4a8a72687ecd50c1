# Shared by the whole-program tests (sourced, not run on its own): counted checks, the stored
# keys of a save folder, and the level lines the autopilot prints.

passed=0
failed=0

# check WHAT COMMAND...: runs COMMAND; a failure is reported with WHAT and counted, the test goes on.
check() {
  local what=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $what" >&2
  fi
}

# with_display SCRIPT ARGS...: a window test needs a display; without one the script runs again
# under xvfb-run, or, where there is none, ends as skipped.
with_display() {
  [ -n "${DISPLAY:-}" ] && return 0
  if command -v xvfb-run >/dev/null; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$@"
  fi
  echo "no display and no xvfb-run: 0 passed, 0 failed, 1 skipped"
  exit 0
}

# Prints the tally every e2e test ends with; the exit status says whether all passed.
finish() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}

# The number of levels in the game's level list (its entries in the app scene).
level_count() {
  grep -o '"LevelPrefab"' "$src/assets/scenes/App.json" | wc -l
}

# keys_are DIR ALL_LEVELS CurrentLevelCount LastLevelIndex: the save folder's prefs.json holds
# exactly these values; "-" for a key that must be absent, "any" for an index of the list.
keys_are() {
  python3 - "$1/prefs.json" "$2" "$3" "$4" "$(level_count)" <<'PY'
import json, sys
path, want = sys.argv[1], dict(zip(["ALL_LEVELS", "CurrentLevelCount", "LastLevelIndex"], sys.argv[2:5]))
count = int(sys.argv[5])
try:
    prefs = json.load(open(path))
except (OSError, ValueError) as e:
    sys.exit(f"{path}: {e}")
for key, w in want.items():
    got = prefs.get(key)
    ok = (got is None) if w == "-" else (isinstance(got, int) and 0 <= got < count) if w == "any" \
        else got == int(w)
    if not ok:
        sys.exit(f"{path}: {key} is {got}, expected {w} (all: {prefs})")
PY
}

# level_lines FILE: the autopilot's "level N (index I): won|failed after T s" lines of FILE as
# "N I won|failed", one a line.
level_lines() {
  sed -nE 's/^level ([0-9]+) \(index ([0-9]+)\): (won|failed) after [0-9.]+ s( hash=[0-9a-f]+)?$/\1 \2 \3/p' "$1"
}
