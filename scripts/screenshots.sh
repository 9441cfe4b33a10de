#!/usr/bin/env bash
# Renders the main window and every dialog headless into build/screenshots/*.png
# (the two rule editors also with conflicts, frame_editor_*_conflict.png, beside
# their DeviceNet I/O maps, frame_map_*_conflict.png),
# again at 150 % (QT_SCALE_FACTOR=1.5) into build/screenshots/150, and in French
# (tests/data/texts/Francais.lng, whose long captions must show cut with "…")
# into build/screenshots/fr. Each run also checks that no text is cut without "…".
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build/test
out="$PWD/build/screenshots"
# A full-HD screen, as the interface tests use: on the offscreen platform's
# default 800x800 screen the wider windows would be shrunk to fit.
export QT_QPA_PLATFORM="offscreen:configfile=$PWD/build/test/tests/ui/screen_1920x1080.json"

# One run of every screenshot test into a folder; the environment given first.
render() {
  local folder=$1
  shift
  mkdir -p "$folder"
  for t in build/test/bin/tst_screenshots*; do
    [ -x "$t" ] || continue
    if ! env "$@" RADUVAVIRI_SCREENSHOTS="$folder" "$t" >"$folder/$(basename "$t").log" 2>&1; then
      echo "$(basename "$t") failed in $folder:" >&2
      grep -E "^(FAIL|   Loc)" "$folder/$(basename "$t").log" >&2 || true
      status=1
    fi
  done
}

status=0
render "$out"
render "$out/150" QT_SCALE_FACTOR=1.5
render "$out/fr" RADUVAVIRI_SCREENSHOT_LANGUAGE="$PWD/tests/data/texts/Francais.lng"
(cd "$out" && ls -1 ./*.png 150/*.png fr/*.png)
exit $status
