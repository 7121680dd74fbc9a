#!/usr/bin/env bash
# Installs, by package name, what building and testing Vesk needs; quiet when all is there.
# Debian packages first, then DOSBox-X for the DOS tests: the npm package emulators, the
# version pinned by tests/dosx/package-lock.json, into tests/dosx/node_modules (npm ci).
set -euo pipefail
cd "$(dirname "$0")/.."
packages=(cmake make g++ binutils nasm python3 libgtest-dev googletest dosbox xvfb xdotool
          x11-utils imagemagick console-cyrillic libpng-dev kbd chromium mtools dosfstools
          pkg-config libxkbcommon-dev libxkbregistry-dev xkb-data zlib1g-dev console-setup-linux)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
# npm installs the web page's player (web/package-lock.json) and DOSBox-X for the DOS tests
# (tests/dosx/package-lock.json); a Node.js that brings its own npm is as good as Debian's
# two packages.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  missing+=(nodejs npm)
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}" >/dev/null
fi
# npm ci again only when the lock file differs from the one last installed.
dosx=tests/dosx
if ! cmp -s "$dosx/package-lock.json" "$dosx/node_modules/.vesk-installed-lock.json"; then
  echo "Installing DOSBox-X for the DOS tests (npm ci in $dosx)"
  (cd "$dosx" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
  cp "$dosx/package-lock.json" "$dosx/node_modules/.vesk-installed-lock.json"
fi
