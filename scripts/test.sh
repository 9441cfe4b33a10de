#!/usr/bin/env bash
# Builds and runs every test; builds the core and raduvaviri-cli as the Release
# build compiles them, with warnings as errors; then builds the core and its
# tests again with AddressSanitizer and UndefinedBehaviorSanitizer and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
# Compiler cache shared between clones of the project.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" >/dev/null
cmake --build build/test -j "$jobs"
ctest --test-dir build/test --output-on-failure -j "$jobs"

# gcc warns at -O3 of what it never sees at -O0; the tests themselves are not
# built here, their Debug build above is what runs them.
cmake -S . -B build/werror -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-Werror \
      -DRADUVAVIRI_BUILD_UI=OFF -DRADUVAVIRI_BUILD_TESTS=OFF >/dev/null
cmake --build build/werror -j "$jobs" --target raduvaviri-cli

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
      -DRADUVAVIRI_SANITIZE=ON -DRADUVAVIRI_BUILD_UI=OFF >/dev/null
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/asan --output-on-failure -j "$jobs"
