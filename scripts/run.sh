#!/usr/bin/env bash
# Builds VESK.EXE and starts it in DOSBox (the default DOS machine) with the given arguments.
# Without arguments the program starts as its settings say (the environment, as shipped).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build -j "$(nproc)" --target vesk_exe
drive=$(mktemp -d)
trap 'rm -rf "$drive"' EXIT
cp build/VESK.EXE "$drive/"
cat > "$drive/dosbox.conf" <<CONF
[sdl]
output=surface
[cpu]
core=normal
cycles=max
[autoexec]
mount c "$drive"
c:
VESK $*
CONF
if [ -z "${DISPLAY:-}" ]; then
  echo "No X display: starting DOSBox on a private Xvfb (nothing to see; set DISPLAY to watch)."
  xvfb-run -a dosbox -conf "$drive/dosbox.conf"
else
  dosbox -conf "$drive/dosbox.conf"
fi
