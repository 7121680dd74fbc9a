#!/usr/bin/env bash
# Installs, by Debian package name, what building and testing Vesk needs; quiet when all is there.
set -euo pipefail
packages=(cmake make g++ binutils nasm python3 libgtest-dev googletest dosbox xvfb xdotool
          x11-utils imagemagick console-cyrillic libpng-dev kbd chromium mtools dosfstools)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
# npm installs the web page's player (web/package-lock.json); a Node.js that brings its own
# npm is as good as Debian's two packages.
command -v npm >/dev/null 2>&1 || missing+=(nodejs npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}" >/dev/null
fi
