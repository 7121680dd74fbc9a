#!/usr/bin/env bash
# Builds VESK.EXE and starts it in DOSBox (the default DOS machine) with the given arguments.
# Without arguments the program starts as its settings say (the environment, as shipped).
#
#   scripts/run.sh [--keys K1,K2...] [--headless] [ARGS...]
#
# Without a display (no DISPLAY), with --keys or with --headless, DOSBox runs headless: the
# run ends by itself, the screen it leaves is printed in the terminal and written as a PNG.
# For the environment that is its first screen, or the screen after the --keys (key names
# such as alt+d, down, enter, esc, f1, or a letter), e.g. `scripts/run.sh --keys alt+d`.
# With a display, DOSBox opens a window and stays at the DOS prompt after VESK.
# DOSBox's own messages go to build/run/dosbox.log, named when something fails.
set -euo pipefail
cd "$(dirname "$0")/.."

headless=""
keys=()
while [ $# -gt 0 ]; do
  case "$1" in
    --keys)
      [ $# -ge 2 ] || { echo "run.sh: --keys needs a list of key names, e.g. --keys alt+d" >&2; exit 2; }
      keys=(--keys "$2"); headless=1; shift 2 ;;
    --keys=*) keys=(--keys "${1#--keys=}"); headless=1; shift ;;
    --headless) headless=1; shift ;;
    *) break ;;
  esac
done
[ -n "${DISPLAY:-}" ] || headless=1

scripts/deps.sh
mkdir -p build/run
cmake -S . -B build -DCMAKE_BUILD_TYPE=Debug >/dev/null
if ! cmake --build build -j "$(nproc)" --target vesk_exe dos_probes >build/run/build.log 2>&1; then
  cat build/run/build.log >&2
  exit 1
fi

if [ -n "$headless" ]; then
  export DOS_PROBES_DIR="$PWD/build/tests/dos/probes"
  exec python3 scripts/headless_run.py --exe build/VESK.EXE --png build/run/screen.png \
    --log build/run/dosbox.log "${keys[@]}" "$@"
fi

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
if ! dosbox -conf "$drive/dosbox.conf" >build/run/dosbox.log 2>&1; then
  echo "DOSBox failed; its messages: build/run/dosbox.log" >&2
  exit 1
fi
