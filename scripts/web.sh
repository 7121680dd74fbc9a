#!/usr/bin/env bash
# Builds the web page that runs VESK.EXE in the browser (js-dos, installed by npm from
# web/package-lock.json) into build/webpage, and with --serve serves it on this machine:
#
#   scripts/web.sh            # build only
#   scripts/web.sh --serve    # build, then http://127.0.0.1:8000/ until Ctrl-C (PORT=... to change)
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
  ""|--serve) ;;
  *) echo "usage: scripts/web.sh [--serve]" >&2; exit 2 ;;
esac
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build -j "$(nproc)" --target web
if [ "${1:-}" = "--serve" ]; then
  port="${PORT:-8000}"
  echo "Serving build/webpage at http://127.0.0.1:$port/ (Ctrl-C stops)"
  exec python3 -m http.server --bind 127.0.0.1 --directory build/webpage "$port"
fi
echo "The page is in build/webpage; scripts/web.sh --serve serves it."
