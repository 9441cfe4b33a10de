#!/usr/bin/env bash
# Builds and runs every test once, in one build that carries AddressSanitizer,
# UndefinedBehaviorSanitizer and warnings as errors (scripts/lib/test-build.sh);
# while the tests run, builds the core, raduvaviri-cli, the updaters and the
# simulator as the Release build compiles them, with warnings as errors, and
# checks that they carry the Release build's hardening.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
# Compiler cache shared between clones of the project.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
# shellcheck source=lib/test-build.sh
source scripts/lib/test-build.sh

configure_test_build build/test
cmake --build build/test -j "$jobs"

# gcc warns at -O3 of what it never sees at -O1; the tests themselves are not
# built here, the build above is what runs them. It is compiled at the lowest
# priority while the tests run, in the time they spend waiting.
cmake -S . -B build/werror -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-Werror \
      -DRADUVAVIRI_BUILD_UI=OFF -DRADUVAVIRI_BUILD_TESTS=OFF >/dev/null
werror_log=build/werror/build.log
nice -n 19 cmake --build build/werror -j "$jobs" --target raduvaviri-cli raduvaviri-sim Ser_43916_Update TCP_43916_Update >"$werror_log" 2>&1 &
werror_pid=$!

status=0
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/test --output-on-failure -j "$jobs" || status=$?

if ! wait "$werror_pid"; then
  cat "$werror_log" >&2
  echo "The Release build of the core and the programs failed" >&2
  status=1
elif ! bash tests/install/check_hardening.sh --fortify build/werror/bin/raduvaviri-cli \
       --fortify build/werror/bin/raduvaviri-sim build/werror/bin/Ser_43916_Update build/werror/bin/TCP_43916_Update; then
  echo "The Release build's programs lack hardening" >&2
  status=1
fi
exit $status
