#!/usr/bin/env bash
# Installing: `cmake --install` lays the program, its assets, the desktop entry, icon, metainfo,
# man page, changelog and copyright under a prefix; a copy of that tree runs from anywhere and
# reads its own assets. The Debian package holds the same files, runs once unpacked, and passes
# the checkers a packager runs: lintian (no error or warning, pedantic), appstream-util and
# appstreamcli on its metainfo, desktop-file-validate on its entry.
set -uo pipefail
exe=$1
src=$2
build=$(dirname "$exe")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
source "$src/tests/e2e/common.bash"

# A packager's tools are part of this check: without one it fails, naming the package.
for tool in lintian:lintian appstream-util:appstream-util appstreamcli:appstream \
  desktop-file-validate:desktop-file-utils help2man:help2man dpkg-shlibdeps:dpkg-dev; do
  check "$tool is here (Debian's ${tool#*:}; ./dev test installs it)" command -v "${tool%%:*}" >/dev/null
done

# The man page and the changelog are made from the built program by the build (the target
# fistway_docs), never here: a test that relinked the program would pull it from under the others.
for f in fistway.6.gz changelog.gz copyright; do
  check "the build made dist/$f (the target fistway_docs)" test -f "$build/dist/$f"
done
cmake --install "$build" --prefix "$tmp/prefix" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; exit 1; }
for f in games/fistway share/fistway/assets/scenes/App.json share/fistway/assets/levels/Level01.json \
  share/applications/org.fistway.Fistway.desktop share/icons/hicolor/scalable/apps/org.fistway.Fistway.svg \
  share/metainfo/org.fistway.Fistway.metainfo.xml share/man/man6/fistway.6.gz \
  share/doc/fistway/copyright share/doc/fistway/changelog.gz; do
  check "installed $f" test -e "$tmp/prefix/$f"
done
check "the man page lists the flags of --help" \
  bash -c 'zcat "$1" | grep -qF "\-\-data\-dir" && zcat "$1" | grep -q "^\.TH FISTWAY \"6\""' _ "$tmp/prefix/share/man/man6/fistway.6.gz"

# A copy of the installed tree, run from an unrelated folder.
cp -r "$tmp/prefix" "$tmp/moved"
mkdir "$tmp/elsewhere"
(cd "$tmp/elsewhere" && "$tmp/moved/games/fistway" --headless --frames 120 --save-dir "$tmp/save" \
  --state "$tmp/state.json" >"$tmp/run.out" 2>"$tmp/run.log")
check "the moved tree runs headless" test $? -eq 0
check "its run built level 1" python3 -c 'import json,sys; s=json.load(open(sys.argv[1])); sys.exit(s.get("level")!=1)' "$tmp/state.json"
check "a plain run writes nothing on standard output (its log goes to standard error)" test ! -s "$tmp/run.out"
# Without its own scene the copy fails: it never falls back on the source tree it came from.
rm "$tmp/moved/share/fistway/assets/scenes/App.json"
(cd "$tmp/elsewhere" && "$tmp/moved/games/fistway" --headless --frames 10 --save-dir "$tmp/save" >"$tmp/gone.log" 2>&1)
check "a copy without its assets does not read the build tree" test $? -ne 0
# Without any asset folder it says which folder it tried and how to name another.
rm -r "$tmp/moved/share/fistway"
(cd "$tmp/elsewhere" && "$tmp/moved/games/fistway" --headless --frames 10 --save-dir "$tmp/save" >"$tmp/none.log" 2>&1)
check "a copy with no asset folder fails" test $? -ne 0
check "it names the folder it looked in and suggests --data-dir" \
  bash -c 'grep -q "$1/assets" "$2" && grep -q -- "--data-dir" "$2"' _ "$tmp/elsewhere" "$tmp/none.log"
grep -q -- "--data-dir" "$tmp/none.log" || cat "$tmp/none.log"
check "--version names the program and its version" \
  bash -c '"$1" --version | grep -Eq "^fistway [0-9]+\.[0-9]+\.[0-9]+"' _ "$tmp/prefix/games/fistway"
check "--help names the program, not the path it was started by" \
  bash -c '"$1" --help | grep -q "^Usage: fistway "' _ "$tmp/prefix/games/fistway"
check "the desktop entry is valid" desktop-file-validate "$tmp/prefix/share/applications/org.fistway.Fistway.desktop"
meta=$tmp/prefix/share/metainfo/org.fistway.Fistway.metainfo.xml
# No network here: neither validator may try to fetch the screenshot.
for validate in "appstreamcli validate --no-net --pedantic --explain" "appstream-util validate --nonet"; do
  if $validate "$meta" >"$tmp/validate.log" 2>&1; then ok=0; else ok=1; cat "$tmp/validate.log"; fi
  check "${validate%% *} validates the metainfo" test "$ok" -eq 0
done
for tag in '<url type="homepage">' '<developer' '<screenshot type="default">'; do
  check "the metainfo has $tag" grep -q "$tag" "$meta"
done
# The screenshot it names is the one the program made, at the size it states.
check "the metainfo's screenshot is in the tree at its stated size" python3 - "$meta" "$src/dist/screenshots" <<'EOF'
import re, struct, sys
meta = open(sys.argv[1]).read()
m = re.search(r'<image type="source" width="(\d+)" height="(\d+)">[^<]*/screenshots/([^<]+)</image>', meta)
png = open(f"{sys.argv[2]}/{m.group(3)}", "rb").read()
w, h = struct.unpack(">II", png[16:24])
sys.exit(0 if png[:8] == b"\x89PNG\r\n\x1a\n" and (w, h) == (int(m.group(1)), int(m.group(2))) else 1)
EOF

# The Debian package.
(cd "$tmp" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1)
deb=$(ls "$tmp"/pkg/*.deb 2>/dev/null | head -n 1)
check "cpack made a .deb" test -n "$deb"
if [ -n "$deb" ]; then
  dpkg-deb -c "$deb" >"$tmp/contents.txt"
  for f in ./usr/games/fistway ./usr/share/fistway/assets/scenes/App.json \
    ./usr/share/applications/org.fistway.Fistway.desktop ./usr/share/metainfo/org.fistway.Fistway.metainfo.xml \
    ./usr/share/man/man6/fistway.6.gz ./usr/share/doc/fistway/copyright ./usr/share/doc/fistway/changelog.gz; do
    check "the package holds $f" grep -q " $f\$" "$tmp/contents.txt"
  done
  depends=$(dpkg-deb -f "$deb" Depends)
  for lib in libbullet libsdl2 libopenal fonts-dejavu-core; do
    check "the package depends on $lib" grep -q "$lib" <<<"$depends"
  done
  # Errors and warnings fail; information and pedantic notes are shown. (lintian runs as
  # whoever runs the tests, root on CI, and says so on its standard error.)
  # lintian leaves a database file in the temporary folder: it gets one of its own.
  mkdir -p "$tmp/lintian-tmp"
  if TMPDIR=$tmp/lintian-tmp lintian --pedantic --no-cfg --fail-on error,warning "$deb" \
    >"$tmp/lintian.log" 2>"$tmp/lintian.err"; then
    ok=0
  else
    ok=1
  fi
  check "lintian finds no error or warning in the package" test "$ok" -eq 0
  grep -E '^[A-Z]: ' "$tmp/lintian.log" | sed 's/^/lintian: /'
  grep -v 'root privileges' "$tmp/lintian.err"
  dpkg-deb -x "$deb" "$tmp/root"
  (cd "$tmp/elsewhere" && "$tmp/root/usr/games/fistway" --headless --frames 60 --save-dir "$tmp/save2" >/dev/null 2>&1)
  check "the unpacked package runs" test $? -eq 0
else
  cat "$tmp/cpack.log"
fi
finish
