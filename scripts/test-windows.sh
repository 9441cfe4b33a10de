#!/usr/bin/env bash
# Cross-compiles the core, raduvaviri-cli, the stand-in updaters and the core
# tests for 64-bit Windows (MinGW-w64, statically linked) and runs the tests
# under wine, with the byte-for-byte comparison of the images that the Linux
# and the Windows raduvaviri-cli build from the same projects.
#
# Build folders: build/windows (Windows build, its wine prefix and the Windows
# pugixml and GoogleTest) and build/test (the Linux raduvaviri-cli, shared with
# scripts/test.sh); RADUVAVIRI_WINDOWS_BUILD and RADUVAVIRI_LINUX_BUILD choose others.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
win=$(realpath -m "${RADUVAVIRI_WINDOWS_BUILD:-build/windows}")
linux=$(realpath -m "${RADUVAVIRI_LINUX_BUILD:-build/test}")
jobs=$(nproc)
started=$SECONDS

bash scripts/deps.sh
bash scripts/deps-windows.sh "$win/deps"

# ccache hits across clones in other folders too.
export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1

# The Linux raduvaviri-cli whose images the Windows one must match, configured
# as scripts/test.sh configures it when that has not happened yet.
if [ ! -f "$linux/CMakeCache.txt" ]; then
  cmake -S . -B "$linux" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" >/dev/null
fi
cmake --build "$linux" --target raduvaviri-cli -j "$jobs"

cmake --preset windows -B "$win" -DCMAKE_PREFIX_PATH="$win/deps/prefix" \
      -DRADUVAVIRI_LINUX_CLI="$linux/bin/raduvaviri-cli" >/dev/null
cmake --build "$win" -j "$jobs"

# The build's own wine prefix (the same as the toolchain file's emulator uses).
export WINEPREFIX=$win/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# A COM port the port probe must find: a device of the prefix that opens.
export RADUVAVIRI_TEST_COM_PORT=COM42
stop_wine() { wineserver -k >/dev/null 2>&1 || true; }
trap stop_wine EXIT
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
# What this system offered the Windows code paths, and the tests it skipped and why.
log=$win/Testing/Temporary/LastTest.log
if [ -f "$log" ]; then
  echo "Notes from the Windows tests:"
  grep -E '^\[   INFO   \]|^(ok  |FAIL) ' "$log" || true
  grep -E -A1 ': Skipped$' "$log" | grep -vE ': Skipped$|^--$' | sed 's/^/[  SKIPPED ] /' || true
fi
echo "Windows build and tests took $((SECONDS - started)) s"
exit $status
