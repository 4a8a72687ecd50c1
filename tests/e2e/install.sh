#!/usr/bin/env bash
# Installing: `cmake --install` lays the program, its assets, the desktop entry, icon, metainfo
# and licence under a prefix; a copy of that tree runs from anywhere and reads its own assets;
# the Debian package holds the same files and runs once unpacked.
set -uo pipefail
exe=$1
src=$2
build=$(dirname "$exe")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
source "$src/tests/e2e/common.bash"

cmake --install "$build" --prefix "$tmp/prefix" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; exit 1; }
for f in bin/fistway share/fistway/assets/scenes/App.json share/fistway/assets/levels/Level01.json \
  share/applications/org.fistway.Fistway.desktop share/icons/hicolor/scalable/apps/org.fistway.Fistway.svg \
  share/metainfo/org.fistway.Fistway.metainfo.xml share/doc/fistway/LICENSE; do
  check "installed $f" test -e "$tmp/prefix/$f"
done

# A copy of the installed tree, run from an unrelated folder.
cp -r "$tmp/prefix" "$tmp/moved"
mkdir "$tmp/elsewhere"
(cd "$tmp/elsewhere" && "$tmp/moved/bin/fistway" --headless --frames 120 --save-dir "$tmp/save" \
  --state "$tmp/state.json" >"$tmp/run.log" 2>&1)
check "the moved tree runs headless" test $? -eq 0
check "its run built level 1" python3 -c 'import json,sys; s=json.load(open(sys.argv[1])); sys.exit(s.get("level")!=1)' "$tmp/state.json"
# Without its own scene the copy fails: it never falls back on the source tree it came from.
rm "$tmp/moved/share/fistway/assets/scenes/App.json"
(cd "$tmp/elsewhere" && "$tmp/moved/bin/fistway" --headless --frames 10 --save-dir "$tmp/save" >"$tmp/gone.log" 2>&1)
check "a copy without its assets does not read the build tree" test $? -ne 0
check "--version names the program and its version" \
  bash -c '"$1" --version | grep -Eq "^fistway [0-9]+\.[0-9]+\.[0-9]+"' _ "$tmp/prefix/bin/fistway"
if command -v desktop-file-validate >/dev/null; then
  check "the desktop entry is valid" desktop-file-validate "$tmp/prefix/share/applications/org.fistway.Fistway.desktop"
fi
if command -v appstreamcli >/dev/null; then
  check "the metainfo is valid" appstreamcli validate --no-net --pedantic --explain \
    "$tmp/prefix/share/metainfo/org.fistway.Fistway.metainfo.xml" >"$tmp/appstream.log" 2>&1 \
    || cat "$tmp/appstream.log"
fi

# The Debian package.
if command -v dpkg-deb >/dev/null && command -v dpkg-shlibdeps >/dev/null; then
  (cd "$tmp" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1)
  deb=$(ls "$tmp"/pkg/*.deb 2>/dev/null | head -n 1)
  check "cpack made a .deb" test -n "$deb"
  if [ -n "$deb" ]; then
    dpkg-deb -c "$deb" >"$tmp/contents.txt"
    for f in ./usr/bin/fistway ./usr/share/fistway/assets/scenes/App.json \
      ./usr/share/applications/org.fistway.Fistway.desktop ./usr/share/metainfo/org.fistway.Fistway.metainfo.xml; do
      check "the package holds $f" grep -q " $f\$" "$tmp/contents.txt"
    done
    depends=$(dpkg-deb -f "$deb" Depends)
    for lib in libbullet libsdl2 libopenal fonts-dejavu-core; do
      check "the package depends on $lib" grep -q "$lib" <<<"$depends"
    done
    dpkg-deb -x "$deb" "$tmp/root"
    (cd "$tmp/elsewhere" && "$tmp/root/usr/bin/fistway" --headless --frames 60 --save-dir "$tmp/save2" >/dev/null 2>&1)
    check "the unpacked package runs" test $? -eq 0
  else
    cat "$tmp/cpack.log"
  fi
else
  echo "skipped: the Debian package checks need dpkg-deb and dpkg-shlibdeps (dpkg-dev)"
fi
finish
