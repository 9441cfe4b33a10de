#!/usr/bin/env bash
# Builds every program as the Release build does, in build/release, and runs
# the package test on that build's .deb, the one users install: besides what
# the test suite's run of it on the sanitized build checks, the hardening of
# every program and library, and lintian without the hardening tags the
# sanitized build draws. .ci/run runs it after the README's test command.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DRADUVAVIRI_BUILD_TESTS=OFF >/dev/null
cmake --build build/release -j "$(nproc)" >build/release.log 2>&1 || { cat build/release.log >&2; exit 1; }
bash tests/install/test_install.sh build/release
