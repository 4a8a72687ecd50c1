#!/usr/bin/env bash
# Builds the browser version into build/web/dist: Bullet from Debian's source package (fetched
# once and kept in build/web), the game compiled with emscripten, and our own index.html.
#   web/build.sh [build-dir]     (default: build/web beside this folder)
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$src/build/web}
mkdir -p "$out"
out=$(cd "$out" && pwd)
say() { printf '[web] %s\n' "$*" >&2; }

# emcc runs its JavaScript tools with the machine's Node, which does not look in Debian's own
# module folder where acorn lives.
for d in /usr/share/nodejs /usr/lib/nodejs /usr/lib/node_modules; do
  if [ -f "$d/acorn/package.json" ]; then
    export NODE_PATH=$d${NODE_PATH:+:$NODE_PATH}
    break
  fi
done

# Bullet's source as Debian ships it. apt-get source needs deb-src entries; they are derived
# from the machine's own package sources into a throwaway list, so nothing here names a host.
fetch_bullet() {
  local dest=$out/bullet-src
  [ -f "$dest/src/btBulletDynamicsAll.cpp" ] && return 0
  say "fetching Bullet's source package"
  local tmp
  tmp=$(mktemp -d)
  mkdir -p "$tmp/parts" "$tmp/lists/partial" "$tmp/get"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    sed -E 's/^Types:.*/Types: deb-src/' "$f" >"$tmp/parts/$(basename "$f")"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -nE 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' "$f" >"$tmp/parts/$(basename "$f")"
  done
  local opts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$tmp/parts"
    -o "Dir::State::Lists=$tmp/lists" -o "Debug::NoLocking=1" -o "APT::Sandbox::User=root")
  # apt-get's and dpkg-source's lines go to a log beside the build, not to the screen.
  local log=$out/fetch-bullet.log
  say "(apt-get output in $log)"
  if ! { apt-get "${opts[@]}" update && (cd "$tmp/get" && apt-get "${opts[@]}" source bullet); } \
    >"$log" 2>&1; then
    say "fetching Bullet's source failed; the end of $log:"
    tail -n 20 "$log" >&2
    rm -rf "$tmp"
    return 1
  fi
  local dir
  dir=$(find "$tmp/get" -mindepth 1 -maxdepth 1 -type d -name 'bullet*' | head -1)
  [ -n "$dir" ] || { say "apt-get source bullet gave no source folder"; rm -rf "$tmp"; return 1; }
  rm -rf "$dest"
  mv "$dir" "$dest"
  rm -rf "$tmp"
}

# The build's own tools from npm (workbox-build writes the service worker), at the versions the
# lock file names; installed again only when the lock file changes.
npm_tools() {
  local stamp=$src/web/node_modules/.fistway-lock
  if [ -f "$stamp" ] && cmp -s "$stamp" "$src/web/package-lock.json"; then
    return 0
  fi
  command -v npm >/dev/null || { say "npm is missing (./dev web installs it)"; return 1; }
  say "installing the page's npm tools (npm ci)"
  local log=$out/npm-ci.log
  if ! (cd "$src/web" && npm ci --no-audit --no-fund) >"$log" 2>&1; then
    say "npm ci failed; the end of $log:"
    tail -n 20 "$log" >&2
    return 1
  fi
  cp "$src/web/package-lock.json" "$stamp"
}

fetch_bullet
npm_tools
say "configuring and building in $out"
emcmake cmake -S "$src/web" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DFISTWAY_ROOT="$src" -DBULLET_SOURCE="$out/bullet-src" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node);--no-experimental-fetch" >/dev/null
cmake --build "$out" -j "${FISTWAY_JOBS:-$(nproc)}"
say "built $out/dist"
