#!/usr/bin/env bash
# Renders the main window and every dialog headless into build/screenshots/*.png.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build/test
out="$PWD/build/screenshots"
mkdir -p "$out"
export QT_QPA_PLATFORM=offscreen RADUVAVIRI_SCREENSHOTS="$out"
for t in build/test/bin/tst_screenshots*; do
  [ -x "$t" ] && "$t" >/dev/null
done
ls -1 "$out"
