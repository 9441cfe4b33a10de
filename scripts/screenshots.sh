#!/usr/bin/env bash
# Renders the main window and every dialog headless into build/screenshots/*.png
# (the two rule editors also with conflicts, frame_editor_*_conflict.png, beside
# their DeviceNet I/O maps, frame_map_*_conflict.png, and the question Cancel
# asks after a change, frame_editor_*_cancel_question.png; the answers of
# "Update Device" to a failed check and to warnings, update_check_*.png; the
# recent projects list, main_window_recent.png; the import of a CAN database,
# can_import_dialog.png, and the receive editor after one beside its map,
# frame_editor_receive_imported.png and frame_map_receive_imported.png;
# the comparison with a device, device_comparison.png), again at 150 %
# (QT_SCALE_FACTOR=1.5) into build/screenshots/150, at 150 % on a laptop's
# 1280x720 screen, where the windows that do not fit lay themselves out again
# (the DeviceNet I/O maps docked in their editors), into
# build/screenshots/1280x720-150, in every shipped translation into
# build/screenshots/<language>, and with the test file whose captions are too
# long on purpose (tests/data/texts/Francais.lng, they must show cut with "…")
# into build/screenshots/long-texts. Each run also checks that no text is cut
# without "…".
#
# With --windows, renders them from the Windows build instead, under wine on
# an Xvfb display with the Windows platform and its native style, into
# build/screenshots/windows, beside the Linux ones. The Windows build folder
# is the one scripts/test-windows.sh makes (build/windows, or
# RADUVAVIRI_WINDOWS_BUILD); run that first.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0

# One run of every screenshot test program in folder; the command that runs a
# program comes first (empty for Linux), then the environment.
render() {
  local folder=$1 programs=$2
  shift 2
  mkdir -p "$folder"
  for t in $programs; do
    [ -f "$t" ] || continue
    local name
    name=$(basename "$t" .exe)
    if ! env "$@" RADUVAVIRI_SCREENSHOTS="$folder" $runner "$t" >"$folder/$name.log" 2>&1; then
      echo "$name failed in $folder:" >&2
      grep -E "^(FAIL|   Loc)" "$folder/$name.log" >&2 || true
      status=1
    fi
  done
}

if [ "${1:-}" = "--windows" ]; then
  win=$(realpath -m "${RADUVAVIRI_WINDOWS_BUILD:-build/windows}")
  [ -f "$win/build.ninja" ] || { echo "No Windows build in $win: run scripts/test-windows.sh first." >&2; exit 1; }
  targets=$(sed -n 's/^build \(tst_screenshots[a-z_]*\): phony.*/\1/p' "$win/build.ninja" | sort -u)
  [ -n "$targets" ] || { echo "The Windows build in $win has no configurator tests." >&2; exit 1; }
  # shellcheck disable=SC2086
  cmake --build "$win" --target $targets
  out="$PWD/build/screenshots/windows"
  export WINEPREFIX=$win/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  # shellcheck source=lib/xvfb.sh
  source scripts/lib/xvfb.sh
  trap 'stop_xvfb; wineserver -k >/dev/null 2>&1 || true' EXIT
  start_xvfb
  runner=wine
  render "$out" "$win/bin/tst_screenshots*.exe" WINEQT_QPA_PLATFORM=windows
  (cd "$out" && ls -1 ./*.png)
  exit $status
fi

bash scripts/deps.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build/test
out="$PWD/build/screenshots"
runner=""
# A full-HD screen, as the interface tests use: on the offscreen platform's
# default 800x800 screen the wider windows would be shrunk to fit.
export QT_QPA_PLATFORM="offscreen:configfile=$PWD/build/test/tests/ui/screen_1920x1080.json"
programs="build/test/bin/tst_screenshots*"
render "$out" "$programs"
render "$out/150" "$programs" QT_SCALE_FACTOR=1.5
render "$out/1280x720-150" "$programs" QT_SCALE_FACTOR=1.5 \
  QT_QPA_PLATFORM="offscreen:configfile=$PWD/build/test/tests/ui/screen_1280x720.json"
# Every shipped translation, and the test file whose captions are too long on purpose.
languages=()
for file in "$PWD"/build/test/shipped/LANGUAGE/*.lng; do
  language=$(basename "$file" .lng)
  [ "$language" = English ] && continue
  render "$out/$language" "$programs" RADUVAVIRI_SCREENSHOT_LANGUAGE="$file"
  languages+=("$language")
done
render "$out/long-texts" "$programs" RADUVAVIRI_SCREENSHOT_LANGUAGE="$PWD/tests/data/texts/Francais.lng"
(cd "$out" && ls -1 ./*.png 150/*.png 1280x720-150/*.png long-texts/*.png &&
  for l in "${languages[@]}"; do ls -1 "$l"/*.png; done)
exit $status
