#!/usr/bin/env bash
# Makes the portable ZIP of a Windows build (cpack -G ZIP in the build folder)
# and checks it: one top folder holding the programs the build made, the
# portable marker and the shipped language file and flags; every DLL a program
# imports is in the folder or is Windows' own; and its raduvaviri-cli, run
# under wine from the unpacked folder, finds itself portable and builds a
# project of the PROJECTS beside it.
#   scripts/package-windows.sh BUILD_DIR     (after the build, e.g. build/windows)
# The ZIP is left in BUILD_DIR/package.
set -euo pipefail
[ $# -eq 1 ] || { echo "Usage: $0 WINDOWS_BUILD_DIR" >&2; exit 2; }
build=$(cd "$1" && pwd)
fail() { echo "package-windows: $*" >&2; exit 1; }

rm -rf "$build/package"
(cd "$build" && cpack -G ZIP -B "$build/package" >"$build/package.log" 2>&1) ||
  { cat "$build/package.log" >&2; fail "cpack -G ZIP failed"; }
zips=("$build"/package/raduvaviri-*-windows-x64.zip)
[ -f "${zips[0]}" ] || fail "no raduvaviri-*-windows-x64.zip in $build/package"
zip=${zips[0]}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/raduvaviri-zip.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
(cd "$scratch" && cmake -E tar xf "$zip")
tops=("$scratch"/*)
[ ${#tops[@]} -eq 1 ] && [ -d "${tops[0]}" ] || fail "the ZIP does not unpack to one folder"
folder=${tops[0]}
contents=$(cd "$folder" && ls | tr '\n' ' ')

required=(raduvaviri-cli.exe Ser_43916_Update.exe TCP_43916_Update.exe raduvaviri-sim.exe Raduvaviri.portable
          LANGUAGE/DefaultFlag.bmp LANGUAGE/{English,Deutsch,Espanol,Francais,Italiano,Polski}.{lng,bmp})
# The configurator goes in whenever the build made one, with Qt's translations.
[ -f "$build/bin/raduvaviri.exe" ] && required+=(raduvaviri.exe translations/qtbase_{de,es,fr,it,pl}.qm)
for file in "${required[@]}"; do
  [ -s "$folder/$file" ] || fail "$file is missing from the ZIP"
done
extra=$(ls "$folder" | grep -iE '^(test_|tst_|raduvaviri-shipped-files)' || true)
[ -z "$extra" ] || fail "the ZIP holds test or build programs: $extra"

export WINEPREFIX=$build/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i >/dev/null 2>&1 || true
# File names compared without letter case, as Windows does.
lower() { tr '[:upper:]' '[:lower:]'; }
shipped_files=$(ls "$folder" | lower)
windows_dlls=$(ls "$WINEPREFIX/drive_c/windows/system32" | lower)
for program in "$folder"/*.exe "$folder"/*.dll; do
  [ -f "$program" ] || continue
  for dll in $(x86_64-w64-mingw32-objdump -p "$program" | awk '/DLL Name:/ {print $3}' | lower); do
    [[ $dll =~ ^(api|ext)-ms- ]] && continue
    grep -qxF "$dll" <<<"$shipped_files" && continue
    grep -qxF "$dll" <<<"$windows_dlls" && continue
    fail "$(basename "$program") needs $dll, which is neither in the ZIP nor Windows' own"
  done
done

help=$(cd "$scratch" && wine "$folder/raduvaviri-cli.exe" --help | tr -d '\r')
grep -q "(portable program folder" <<<"$help" || fail "raduvaviri-cli does not find itself portable: $help"
grep -q '^Languages offered: Deutsch, English, Espanol, Francais, Italiano, Polski$' <<<"$help" ||
  fail "the shipped languages are not offered: $help"
mkdir -p "$folder/PROJECTS/Plant_A"
(cd "$scratch" && wine "$folder/raduvaviri-cli.exe" build --project Plant_A >/dev/null) ||
  fail "raduvaviri-cli build --project Plant_A failed"
[ -s "$folder/PROJECTS/Plant_A/bin/bank2.bin" ] || fail "raduvaviri-cli built the project elsewhere"
echo "package-windows: $zip checked: $contents"
