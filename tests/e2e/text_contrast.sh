#!/usr/bin/env bash
# The interface's light text against the frame behind it, measured on window screenshots: the
# start menu, the win panel and the failed panel of the first level, at the portrait size and
# at a phone's (also with a notched phone's safe area), and the play under the ad banner. Every
# line of text found reaches 4.5:1 against what surrounds its glyphs, the buttons' labels also
# against their button's fill, and each screen shows the lines it should (a caption melted into
# a pale wall is not found).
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
  shift
  "$exe" --seed 1 --save-dir "$tmp/scout$mode.save" --log-level warning --autoplay \
    "${mode%-*}" --levels 1 --frames 5400 --record "$tmp/scout$mode.rec" "$@" >/dev/null 2>&1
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
# The headless scouting runs side by side. A phone's taps land where its own layout puts the
# buttons, so its runs scout in a window of its size; the window runs go one after the other
# (windows overlapping on one display share their pixels).
panel_record win --headless >"$tmp/win.frame" &
panel_record idle --headless >"$tmp/idle.frame" &
wait
win=$(cat "$tmp/win.frame")
lost=$(cat "$tmp/idle.frame")
panel_record win-phone --window-size 390x844 >"$tmp/win-phone.frame"
panel_record idle-phone --window-size 390x844 >"$tmp/idle-phone.frame"
winphone=$(cat "$tmp/win-phone.frame")
lostphone=$(cat "$tmp/idle-phone.frame")
# A phone with a notch and a home bar: its safe area moves the strip and the buttons.
notch=(--window-size 390x844 --safe-area 47,0,34,0)
panel_record win-notch "${notch[@]}" >"$tmp/win-notch.frame"
panel_record idle-notch "${notch[@]}" >"$tmp/idle-notch.frame"
winnotch=$(cat "$tmp/win-notch.frame")
lostnotch=$(cat "$tmp/idle-notch.frame")
echo "win panel at frame $win ($winphone on the phone), failed panel at frame $lost ($lostphone)"

# The menu from an empty record: a replay steps 1/60 s a frame, so its fade is over by frame
# 60 however fast the window draws.
printf '{"fistway-input":1,"seed":1}\n{"end":60}\n' >"$tmp/menu.rec"
shoot menu --replay "$tmp/menu.rec" --frames 60
shoot phone --replay "$tmp/menu.rec" --frames 60 --window-size 390x844
shoot win --replay "$tmp/win.rec" --frames "$win"
shoot lost --replay "$tmp/idle.rec" --frames "$lost"
shoot win-phone --replay "$tmp/win-phone.rec" --frames "$winphone" --window-size 390x844
shoot lost-phone --replay "$tmp/idle-phone.rec" --frames "$lostphone" --window-size 390x844
shoot win-notch --replay "$tmp/win-notch.rec" --frames "$winnotch" "${notch[@]}"
shoot lost-notch --replay "$tmp/idle-notch.rec" --frames "$lostnotch" "${notch[@]}"
# In play under the banner, the autopilot fighting: the level number over the moving view.
shoot play-phone --autoplay win --frames 420 "${notch[@]}"
# The buttons sit in the lowest third of every screen: their labels are held to their fill.
buttons=0.65
check "the start menu's title, level, hint and start button read at 4.5:1" \
  contrast "$tmp/menu.png" 4 4.5 $buttons
check "on a 390x844 phone, the start menu's text reads at 4.5:1" contrast "$tmp/phone.png" 4 4.5 $buttons
check "the win panel's caption, report and next button read at 4.5:1" \
  contrast "$tmp/win.png" 4 4.5 $buttons
check "the failed panel's caption, report and retry button read at 4.5:1" \
  contrast "$tmp/lost.png" 4 4.5 $buttons
check "on a 390x844 phone, the win panel reads at 4.5:1" contrast "$tmp/win-phone.png" 4 4.5 $buttons
check "on a 390x844 phone, the failed panel reads at 4.5:1" \
  contrast "$tmp/lost-phone.png" 4 4.5 $buttons
check "on a notched phone, the win panel reads at 4.5:1" contrast "$tmp/win-notch.png" 4 4.5 $buttons
check "on a notched phone, the failed panel reads at 4.5:1" \
  contrast "$tmp/lost-notch.png" 4 4.5 $buttons
check "in play under the banner, the level number reads at 4.5:1" \
  contrast "$tmp/play-phone.png" 1 4.5 1 0.3
# Kept for a person to look at when FISTWAY_SHOTS names a folder.
if [ -n "${FISTWAY_SHOTS:-}" ]; then
  mkdir -p "$FISTWAY_SHOTS"
  cp "$tmp"/{menu,phone,win,lost,win-phone,lost-phone,win-notch,lost-notch,play-phone}.png \
    "$FISTWAY_SHOTS"/
fi
finish
