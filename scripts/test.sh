#!/usr/bin/env bash
# Builds and runs every test once, in one build that carries AddressSanitizer,
# UndefinedBehaviorSanitizer and warnings as errors (scripts/lib/test-build.sh);
# while the tests run, builds every program as the Release build compiles
# them, with warnings as errors. The package test then runs on that build's
# .deb, the one a user installs, with its hardening checked.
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
      -DRADUVAVIRI_BUILD_TESTS=OFF >/dev/null
werror_log=build/werror/build.log
nice -n 19 cmake --build build/werror -j "$jobs" >"$werror_log" 2>&1 &
werror_pid=$!

status=0
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/test --output-on-failure -j "$jobs" -E '^install_deb$' || status=$?

if ! wait "$werror_pid"; then
  cat "$werror_log" >&2
  echo "The Release build of the core and the programs failed" >&2
  status=1
elif ! bash tests/install/test_install.sh build/werror; then
  echo "The package test of the Release build failed" >&2
  status=1
fi
exit $status
