#!/usr/bin/env bash
# The files a run is asked to write (--state, --record, --data-format, --data-schema,
# --screenshot) never cost the person what was there: a target that is not a regular file, a
# read-only one or one in a missing folder fails the run with exit 1 before anything is
# written, and the target is left exactly as it was; a good target is replaced whole, keeping
# its mode and its symbolic link. (A full disk is full_disk.sh's, on a tmpfs of its own.)
set -uo pipefail
exe=$1
src=$2
source "$src/tests/e2e/common.bash"
tmp=$(mktemp -d)
trap 'chmod -R u+rwx "$tmp" 2>/dev/null; rm -rf "$tmp"' EXIT

# run FLAG TARGET: one short run asked to write TARGET through FLAG. Twenty seconds at most: a
# FIFO must be refused, never waited on. --screenshot runs without --headless (it needs a
# window), but a refused target ends it before any display is looked for.
run() {
  local flag=$1 target=$2
  case "$flag" in
    --data-format | --data-schema) timeout 20 "$exe" "$flag" "$target" ;;
    --screenshot) timeout 20 "$exe" --frames 1 --save-dir "$tmp/save" --screenshot "$target" ;;
    *) timeout 20 "$exe" --headless --frames 1 --save-dir "$tmp/save" --log-level warning "$flag" "$target" ;;
  esac
}

# describe PATH: what a target is, to compare before and after (kind, mode, content).
describe() {
  if [ -L "$1" ]; then echo "link to $(readlink "$1")"; fi
  if [ -p "$1" ]; then echo fifo
  elif [ -c "$1" ]; then echo device
  elif [ -d "$1" ]; then echo "folder: $(ls -A "$1")"
  elif [ -f "$1" ]; then echo "file $(stat -c %a "$1") $(md5sum <"$1")"
  elif [ -e "$1" ]; then echo other
  else echo missing; fi
}

# refused FLAG CASE TARGET: exit 1, a message naming the target, the target unchanged and no
# temporary file left beside it.
refused() {
  local flag=$1 what=$2 target=$3 before after status
  before=$(describe "$target")
  run "$flag" "$target" >"$tmp/out.txt" 2>"$tmp/err.txt"
  status=$?
  after=$(describe "$target")
  if [ "$status" -ne 1 ] || ! grep -qF "cannot write $target" "$tmp/err.txt" || [ "$before" != "$after" ]; then
    echo "  $flag $what: exit $status, before '$before', after '$after'; stderr:" >&2
    sed 's/^/    /' "$tmp/err.txt" >&2
    return 1
  fi
  ! ls -A "$(dirname "$target")" 2>/dev/null | grep -q '\.tmp$'
}

for flag in --state --record --data-format --data-schema --screenshot; do
  dir=$tmp/${flag#--}
  mkdir -p "$dir"
  echo '{"kept": true}' >"$dir/readonly"
  chmod 444 "$dir/readonly"
  mkfifo "$dir/fifo"
  mkdir -p "$dir/folder"
  touch "$dir/folder/inside"
  check "$flag onto a read-only file" refused "$flag" "read-only" "$dir/readonly"
  check "$flag onto a FIFO" refused "$flag" "FIFO" "$dir/fifo"
  check "$flag onto a folder" refused "$flag" "folder" "$dir/folder"
  check "$flag into a missing folder" refused "$flag" "missing folder" "$dir/none/out"
  # A device node of this test's own (as root); never one of the machine's.
  if mknod "$dir/device" c 1 3 2>/dev/null; then
    check "$flag onto a device" refused "$flag" "device" "$dir/device"
  fi
done

# A good target: replaced whole, its mode kept, a symbolic link still a link to the new content.
for flag in --state --record --data-format --data-schema; do
  dir=$tmp/good-${flag#--}
  mkdir -p "$dir"
  echo old >"$dir/real"
  chmod 600 "$dir/real"
  ln -s real "$dir/link"
  run "$flag" "$dir/link" >/dev/null 2>"$tmp/err.txt"
  check "$flag onto a link to a file succeeds" [ $? -eq 0 ]
  check "$flag keeps the link a link" [ -L "$dir/link" ]
  check "$flag replaces the file it points to" bash -c '[ "$(head -c 3 "$1")" != old ] && [ -s "$1" ]' _ "$dir/real"
  check "$flag keeps the file's mode" [ "$(stat -c %a "$dir/real")" = 600 ]
  check "$flag leaves no temporary file" bash -c '! ls -A "$1" | grep -q "\.tmp$"' _ "$dir"
done
finish
