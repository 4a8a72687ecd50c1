#!/usr/bin/env bash
# The interface's light text against the frame behind it, measured on window screenshots: the
# start menu at the portrait size and at a phone's, the win panel and the failed panel of the
# first level. Every line of text found reaches 4.5:1 against what surrounds its glyphs, and
# each screen shows the lines it should (a caption melted into a pale wall is not found).
set -uo pipefail
exe=$1
src=$2
source "$src/tests/e2e/common.bash"
with_display "$0" "$@"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export ALSOFT_DRIVERS=null
shoot() {
  local name=$1
  shift
  "$exe" --seed 1 --save-dir "$tmp/$name.save" --log-level warning --screenshot "$tmp/$name.png" \
    "$@" >"$tmp/$name.txt" 2>&1 || cat "$tmp/$name.txt"
}
contrast() { python3 "$src/tests/e2e/text_contrast.py" "$@"; }

# The panels: a headless run of the first level is recorded, then replayed in the window
# without its last press (the win panel's next button; for the idle player, the failed panel's
# restart button) and shot 45 frames after that press would have come, with the panel shown
# in full (the autopilot presses while it is still fading in).
panel_record() {
  local mode=$1
  "$exe" --headless --seed 1 --save-dir "$tmp/scout$mode.save" --log-level warning --autoplay \
    "$mode" --levels 1 --frames 5400 --record "$tmp/scout$mode.rec" >/dev/null 2>&1
  python3 - "$tmp/scout$mode.rec" "$tmp/$mode.rec" <<'PY'
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1]) if l.strip()]
events = [l for l in lines if "event" in l]
press = [l["frame"] for l in events if l["event"]["kind"] == "fingerDown"][-1]
with open(sys.argv[2], "w") as out:
    out.write(json.dumps(lines[0]) + "\n")
    for l in events:
        if l["frame"] < press:
            out.write(json.dumps(l) + "\n")
    out.write(json.dumps({"end": press + 45}) + "\n")
print(press + 45)
PY
}
# The two headless scouting runs side by side; the window runs one after the other (windows
# overlapping on one display share their pixels).
panel_record win >"$tmp/win.frame" &
panel_record idle >"$tmp/idle.frame" &
wait
win=$(cat "$tmp/win.frame")
lost=$(cat "$tmp/idle.frame")
echo "win panel at frame $win, failed panel at frame $lost"

# The menu from an empty record: a replay steps 1/60 s a frame, so its fade is over by frame
# 60 however fast the window draws.
printf '{"fistway-input":1,"seed":1}\n{"end":60}\n' >"$tmp/menu.rec"
shoot menu --replay "$tmp/menu.rec" --frames 60
shoot phone --replay "$tmp/menu.rec" --frames 60 --window-size 390x844
shoot win --replay "$tmp/win.rec" --frames "$win"
shoot lost --replay "$tmp/idle.rec" --frames "$lost"
check "the start menu's title, level, hint and start button read at 4.5:1" contrast "$tmp/menu.png" 4
check "on a 390x844 phone, the start menu's text reads at 4.5:1" contrast "$tmp/phone.png" 4
check "the win panel's caption and next button read at 4.5:1" contrast "$tmp/win.png" 2
check "the failed panel's caption and restart button read at 4.5:1" contrast "$tmp/lost.png" 2
# Kept for a person to look at when FISTWAY_SHOTS names a folder.
if [ -n "${FISTWAY_SHOTS:-}" ]; then
  mkdir -p "$FISTWAY_SHOTS" && cp "$tmp"/{menu,phone,win,lost}.png "$FISTWAY_SHOTS"/
fi
finish
