#!/usr/bin/env bash
# Makes the Windows installer of a Windows build (cpack -G NSIS in the build
# folder, after scripts/package-windows.sh has made the ZIP) and checks it
# under wine, in a fresh wine prefix of its own:
# - a silent installation (/S), without administrator rights, puts the ZIP's
#   files (the notices among them) byte for byte into
#   %LOCALAPPDATA%\Programs\Raduvaviri, with the icon and the uninstaller but
#   without the portable marker, a Start menu entry with the icon and an
#   entry in the user's list of installed programs (HKCU);
# - the installed configurator starts on the Windows platform, shows its main
#   window, creates its workspace in %APPDATA%\Raduvaviri and, closed, writes
#   its settings there, nothing into the program folder;
# - the installed raduvaviri-cli finds that workspace and builds a project of it
#   with --project;
# - the silent uninstaller removes the program folder, the Start menu entry and
#   the uninstall entry, and leaves the workspace.
#   scripts/package-windows-installer.sh BUILD_DIR   (e.g. build/windows)
# Uses the X display in DISPLAY, else starts an Xvfb of its own. The installer
# is left in BUILD_DIR/package, the wine prefix in BUILD_DIR/wine-installer.
set -euo pipefail
[ $# -eq 1 ] || { echo "Usage: $0 WINDOWS_BUILD_DIR" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
started=$SECONDS
fail() { echo "package-windows-installer: $*" >&2; exit 1; }

zips=("$build"/package/raduvaviri-*-windows-x64.zip)
[ -f "${zips[0]}" ] || fail "no ZIP in $build/package: scripts/package-windows.sh makes it first"
zip=${zips[0]}
version=$(basename "$zip" | sed -E 's/^raduvaviri-(.*)-windows-x64\.zip$/\1/')
(cd "$build" && cpack -G NSIS -B "$build/package" >"$build/package-installer.log" 2>&1) ||
  { cat "$build/package-installer.log" >&2; fail "cpack -G NSIS failed"; }
setup=$build/package/raduvaviri-$version-setup.exe
[ -s "$setup" ] || fail "cpack made no $(basename "$setup")"
echo "package-windows-installer: $(basename "$setup") made after $((SECONDS - started)) s"

# A fresh prefix: a new user's Windows. No menu entries of wine's own on the
# host for the Start menu entry the installer makes.
export WINEPREFIX=$build/wine-installer WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset WINEQT_QPA_PLATFORM
configurator_pid=""
own_xvfb=false
# shellcheck source=lib/xvfb.sh
source "$root/scripts/lib/xvfb.sh"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/raduvaviri-installer.XXXXXX")
finish() {
  if [ -n "$configurator_pid" ]; then
    kill "$configurator_pid" 2>/dev/null || true
    wait "$configurator_pid" 2>/dev/null || true
  fi
  wineserver -k >/dev/null 2>&1 || true
  $own_xvfb && stop_xvfb
  rm -rf "$scratch"
}
trap finish EXIT
if [ -z "${DISPLAY:-}" ]; then
  start_xvfb
  own_xvfb=true
fi
rm -rf "$WINEPREFIX"
wineboot -i </dev/null >/dev/null 2>&1
# Waits up to SECONDS for the condition COMMAND... to hold.
wait_until() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
}
# A Windows folder of the prefix's user, as the host sees it.
windows_folder() { winepath -u "$(wine cmd.exe /c echo "%$1%" </dev/null | tr -d '\r')" 2>/dev/null | sed 's#/$##'; }
appdata=$(windows_folder APPDATA)
localappdata=$(windows_folder LOCALAPPDATA)
if [ ! -d "$appdata" ] || [ ! -d "$localappdata" ]; then
  fail "the wine prefix has no %APPDATA% or %LOCALAPPDATA%"
fi
program_dir=$localappdata/Programs/Raduvaviri
workspace=$appdata/Raduvaviri
shortcut="$appdata/Microsoft/Windows/Start Menu/Programs/Raduvaviri.lnk"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Raduvaviri'
reg_value() { wine reg.exe query "$uninstall_key" /v "$1" </dev/null 2>/dev/null | tr -d '\r' | awk -v name="$1" '$1 == name { sub(/^ *[^ ]+ +[^ ]+ +/, ""); print }'; }

wine "$setup" /S </dev/null || fail "the silent installation failed"
[ -d "$program_dir" ] || fail "nothing was installed in %LOCALAPPDATA%\\Programs\\Raduvaviri"
# The ZIP's files, byte for byte, less the portable marker; besides them only
# the icon and the uninstaller.
mkdir "$scratch/zip"
(cd "$scratch/zip" && cmake -E tar xf "$zip")
zip_folder=$(echo "$scratch"/zip/*)
expected=$(cd "$zip_folder" && find . -type f ! -name Raduvaviri.portable | sed 's#^\./##'; printf '%s\n' raduvaviri.ico Uninstall.exe)
installed=$(cd "$program_dir" && find . -type f | sed 's#^\./##')
[ "$(sort <<<"$expected")" = "$(sort <<<"$installed")" ] ||
  fail "the installed files are not the ZIP's: $(diff <(sort <<<"$expected") <(sort <<<"$installed") | grep '^[<>]' | tr '\n' ' ')"
while read -r file; do
  cmp -s "$zip_folder/$file" "$program_dir/$file" || fail "the installed $file is not the ZIP's"
done < <(cd "$zip_folder" && find . -type f ! -name Raduvaviri.portable | sed 's#^\./##')
icotool -l "$program_dir/raduvaviri.ico" | grep -q -- '--width=256' || fail "the installed raduvaviri.ico has no 256-pixel image"

# The Start menu entry starts the configurator and shows the icon.
[ -f "$shortcut" ] || fail "there is no Start menu entry Raduvaviri.lnk"
links_to=$(strings -e l "$shortcut"; strings "$shortcut")
grep -qi 'Programs\\Raduvaviri\\raduvaviri\.exe' <<<"$links_to" || fail "the Start menu entry does not start the configurator"
grep -qi 'Programs\\Raduvaviri\\raduvaviri\.ico' <<<"$links_to" || fail "the Start menu entry does not show the icon"
# The entry in the list of installed programs, the current user's own.
program_dir_windows=$(winepath -w "$program_dir" | tr -d '\r')
[ "$(reg_value DisplayName)" = "Raduvaviri $version" ] || fail "the uninstall entry's name is '$(reg_value DisplayName)'"
[ "$(reg_value DisplayVersion)" = "$version" ] || fail "the uninstall entry's version is '$(reg_value DisplayVersion)'"
[ "$(reg_value UninstallString)" = "\"$program_dir_windows\\Uninstall.exe\"" ] ||
  fail "the uninstall entry starts '$(reg_value UninstallString)'"
[ "$(reg_value DisplayIcon)" = "$program_dir_windows\\raduvaviri.ico" ] ||
  fail "the uninstall entry's icon is '$(reg_value DisplayIcon)'"
if wine reg.exe query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Raduvaviri' </dev/null >/dev/null 2>&1; then
  fail "the installation wrote an uninstall entry for all users"
fi
echo "package-windows-installer: installed after $((SECONDS - started)) s"

# The configurator, started as the Start menu entry starts it, on the Windows
# platform (wine's windows on the X display): its workspace appears in
# %APPDATA% and its main window on the display. Closed (the close message to
# its windows, by its Windows process id), it writes its settings there.
has_workspace() { [ -d "$workspace/MASTER" ] && [ -d "$workspace/PROJECTS" ] && [ -d "$workspace/LANGUAGE" ]; }
main_window_shown() { xwininfo -root -tree 2>/dev/null | grep -q '"Norvek - Configurator SW43916 '; }
(cd "$scratch" && exec wine "$program_dir_windows\\raduvaviri.exe") </dev/null >"$scratch/configurator.log" 2>&1 &
configurator_pid=$!
wait_until 120 has_workspace || fail "the installed configurator made no workspace in %APPDATA%\\Raduvaviri"
wait_until 60 main_window_shown || fail "the installed configurator shows no main window on the Windows platform"
windows_pids=$(winedbg --command "info proc" </dev/null 2>/dev/null | tr -d '\r' | awk "/'raduvaviri\\.exe'\$/ { print \$1 }")
[ "$(wc -w <<<"$windows_pids")" -eq 1 ] || fail "the configurator's Windows process id is not found: '$windows_pids'"
wine taskkill.exe /PID "$((16#$windows_pids))" </dev/null >/dev/null 2>&1 || fail "the configurator could not be told to close"
configurator_closed() { ! kill -0 "$configurator_pid" 2>/dev/null; }
wait_until 60 configurator_closed || fail "the installed configurator did not close"
status=0
wait "$configurator_pid" || status=$?
configurator_pid=""
[ $status -eq 0 ] || fail "the installed configurator ended with $status: $(cat "$scratch/configurator.log")"
[ -s "$workspace/Raduvaviri.xml" ] || fail "the configurator wrote no Raduvaviri.xml into %APPDATA%\\Raduvaviri"
for item in Raduvaviri.xml MASTER PROJECTS; do
  [ ! -e "$program_dir/$item" ] || fail "the configurator wrote $item into the program folder"
done
echo "package-windows-installer: the configurator ran after $((SECONDS - started)) s"

# raduvaviri-cli of the installation works in the same workspace.
help=$(cd "$scratch" && wine "$program_dir_windows\\raduvaviri-cli.exe" --help </dev/null | tr -d '\r')
grep -q "(per-user data folder" <<<"$help" || fail "the installed raduvaviri-cli does not use the per-user workspace: $help"
mkdir -p "$workspace/PROJECTS/Plant_A"
(cd "$scratch" && wine "$program_dir_windows\\raduvaviri-cli.exe" build --project Plant_A </dev/null >/dev/null) ||
  fail "the installed raduvaviri-cli build --project Plant_A failed"
[ -s "$workspace/PROJECTS/Plant_A/bin/bank2.bin" ] || fail "the installed raduvaviri-cli built Plant_A elsewhere"

# The silent uninstaller runs a copy of itself and returns at once: done when
# the prefix's last program has ended (wineserver -w).
wine "$program_dir_windows\\Uninstall.exe" /S </dev/null || fail "the silent uninstaller failed"
wineserver -w
[ ! -e "$program_dir" ] || fail "the uninstaller left the program folder: $(cd "$program_dir" && find . | tr '\n' ' ')"
[ ! -e "$shortcut" ] || fail "the uninstaller left the Start menu entry"
if wine reg.exe query "$uninstall_key" </dev/null >/dev/null 2>&1; then
  fail "the uninstaller left the entry in the list of installed programs"
fi
if [ ! -s "$workspace/Raduvaviri.xml" ] || [ ! -s "$workspace/PROJECTS/Plant_A/bin/bank2.bin" ]; then
  fail "the uninstaller removed the workspace"
fi
echo "package-windows-installer: $setup checked in $((SECONDS - started)) s"
