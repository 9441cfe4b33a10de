#!/usr/bin/env bash
# Cross-compiles the configurator, the core, raduvaviri-cli, the updaters, the
# simulator and all tests for 64-bit Windows (MinGW-w64, statically linked,
# with a static Qt built from Debian's qt6-base sources) and runs the tests
# under wine on an Xvfb display: the core tests, the byte-for-byte comparison
# of the images that the Linux and the Windows raduvaviri-cli build from the
# same projects, libcurl's TFTP transfers against a tftpd-hpa started here on
# 127.0.0.1, the configurator's tests (offscreen, and the main window, the
# update dialog and the rule editors also on the Windows platform itself), an
# update from the configurator to the simulator, the portable ZIP and the
# installer (installed, used and uninstalled in a fresh wine prefix).
#
# The Windows dependencies (Qt; pugixml, libcurl, GoogleTest and Asio) are
# built once per recipe into the cache folder outside the clone:
# $RADUVAVIRI_CACHE, else ${XDG_CACHE_HOME:-~/.cache}/raduvaviri.
# Build folders: build/windows (Windows build and its wine prefix) and
# build/test (the Linux raduvaviri-cli, shared with scripts/test.sh);
# RADUVAVIRI_WINDOWS_BUILD and RADUVAVIRI_LINUX_BUILD choose others.
#
# Usage: scripts/test-windows.sh [--deps-only]
#   --deps-only builds the Windows dependencies into the cache folder and
#   stops there (.ci/run has them built while the Linux tests run).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
deps_only=false
[ "${1:-}" = "--deps-only" ] && deps_only=true
win=$(realpath -m "${RADUVAVIRI_WINDOWS_BUILD:-build/windows}")
linux=$(realpath -m "${RADUVAVIRI_LINUX_BUILD:-build/test}")
jobs=$(nproc)
started=$SECONDS

cache=$(realpath -m "${RADUVAVIRI_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/raduvaviri}")

bash scripts/deps.sh
bash scripts/deps-windows.sh "$cache/windows-deps"
bash scripts/deps-windows-installer.sh
bash scripts/deps-windows-qt.sh "$cache"
deps_prefix=$cache/windows-deps/prefix
qt_prefix=$cache/windows-qt/prefix
echo "Windows dependencies ready after $((SECONDS - started)) s"
$deps_only && exit 0

# ccache hits across clones in other folders too.
export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1

# The Linux raduvaviri-cli whose images the Windows one must match, configured
# as scripts/test.sh configures it when that has not happened yet.
if [ ! -f "$linux/CMakeCache.txt" ]; then
  # shellcheck source=lib/test-build.sh
  source "$root/scripts/lib/test-build.sh"
  configure_test_build "$linux"
fi
cmake --build "$linux" --target raduvaviri-cli -j "$jobs"

# Qt's host tools (moc, rcc, uic) are the host's own, of the same version.
cmake --preset windows -B "$win" -DCMAKE_PREFIX_PATH="$deps_prefix;$qt_prefix" -DRADUVAVIRI_BUILD_UI=ON \
      -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
      -DRADUVAVIRI_LINUX_CLI="$linux/bin/raduvaviri-cli" >/dev/null
cmake --build "$win" -j "$jobs"
echo "Windows build done after $((SECONDS - started)) s"

# The build's own wine prefix (the same as the toolchain file's emulator uses).
export WINEPREFIX=$win/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# A COM port the port probe must find: a device of the prefix that opens.
export RADUVAVIRI_TEST_COM_PORT=COM42

# tftpd-hpa for the TFTP tests: in the foreground on 127.0.0.1 and a free UDP
# port, serving a fresh folder (chrooted to it, so it runs as root), new files
# allowed; the tests find it through RADUVAVIRI_TEST_TFTP_PORT and, as a
# Windows path, RADUVAVIRI_TEST_TFTP_DIR. Stopped by its id at the end.
tftpd_pid=""
# shellcheck source=lib/xvfb.sh
source "$root/scripts/lib/xvfb.sh"
tftp_dir=$(mktemp -d "${TMPDIR:-/tmp}/raduvaviri-windows-tftp.XXXXXX")
tftp_log=$tftp_dir.log
stop_all() {
  if [ -n "$tftpd_pid" ]; then
    kill "$tftpd_pid" 2>/dev/null || true
    wait "$tftpd_pid" 2>/dev/null || true
  fi
  rm -rf "$tftp_dir" "$tftp_log"
  wineserver -k >/dev/null 2>&1 || true
  stop_xvfb
}
trap stop_all EXIT
# Whether anything has a UDP socket on PORT, on any address.
udp_port_used() {
  local tables=() t
  for t in /proc/net/udp /proc/net/udp6; do
    [ -r "$t" ] && tables+=("$t")
  done
  awk -v port="$(printf ':%04X' "$1")" \
      'FNR > 1 && substr($2, length($2) - 4) == port { used = 1 } END { exit !used }' "${tables[@]}"
}
# Starts in.tftpd on PORT and sets tftpd_pid once it has bound the port; fails
# when it has left (the port was taken after all) or has not bound it in 2 s.
start_tftpd() {
  local port=$1
  in.tftpd --foreground --address "127.0.0.1:$port" --secure --create --user "$(id -un)" \
           "$tftp_dir" </dev/null >"$tftp_log" 2>&1 &
  tftpd_pid=$!
  for _ in $(seq 40); do
    kill -0 "$tftpd_pid" 2>/dev/null || break
    # Bound, and still there a moment later (not on its way out after a failed bind).
    if udp_port_used "$port"; then
      sleep 0.1
      kill -0 "$tftpd_pid" 2>/dev/null && return 0
      break
    fi
    sleep 0.05
  done
  kill "$tftpd_pid" 2>/dev/null || true
  wait "$tftpd_pid" 2>/dev/null || true
  tftpd_pid=""
  return 1
}
chmod 777 "$tftp_dir"
for _ in $(seq 20); do
  port=$((20000 + RANDOM % 30000))
  udp_port_used "$port" && continue
  start_tftpd "$port" && break
done
if [ -z "$tftpd_pid" ]; then
  echo "in.tftpd could not be started on 127.0.0.1:" >&2
  cat "$tftp_log" >&2 || true
  exit 1
fi
export RADUVAVIRI_TEST_TFTP_PORT=$port RADUVAVIRI_TEST_TFTP_DIR="Z:${tftp_dir//\//\\}"

# An X display of its own for wine's windows (the configurator's tests on the
# Windows platform), stopped by its id at the end.
start_xvfb

# The wine server and wine's background programs are started here, away from
# ctest's output pipes, and kept running until the tests are done: ctest then
# waits for none of them. (wineserver -p fails when a server of the prefix
# already runs, which is as good.)
wineserver -p </dev/null >/dev/null 2>&1 || true
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i </dev/null >/dev/null 2>&1
fi
wine cmd.exe /c exit </dev/null >/dev/null 2>&1
ln -sfn /dev/null "$WINEPREFIX/dosdevices/com42"

status=0
# wine's own cmd has been seen to fail a start now and then; a test program that
# fails is run once more before it counts as failed.
ctest --test-dir "$win" --output-on-failure -j "$jobs" --repeat until-pass:2 || status=$?
# The portable program folder as a ZIP, checked under wine.
bash scripts/package-windows.sh "$win" || status=1
# The installer, checked under wine in a prefix of its own.
bash scripts/package-windows-installer.sh "$win" || status=1
# What this system offered the Windows code paths, and the tests it skipped and why.
log=$win/Testing/Temporary/LastTest.log
if [ -f "$log" ]; then
  echo "Notes from the Windows tests:"
  grep -E '^\[   INFO   \]|^(ok  |FAIL) ' "$log" || true
  grep -E -A1 ': Skipped$' "$log" | grep -vE ': Skipped$|^--$' | sed 's/^/[  SKIPPED ] /' || true
fi
echo "Windows build and tests took $((SECONDS - started)) s"
exit $status
