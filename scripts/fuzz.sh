#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) in build/fuzz and runs each for SECONDS
# (default 60) from its seed corpus in fuzz/corpus/<target>. What a run adds
# to the corpus goes to build/fuzz/corpus/<target>; a failing input is kept
# as build/fuzz/crash-<target>-*, and the script then fails.
#
# Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
bash scripts/deps.sh
build=build/fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DRADUVAVIRI_FUZZ=ON -DRADUVAVIRI_BUILD_UI=OFF \
      -DRADUVAVIRI_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target fuzzers -j "$(nproc)"
status=0
for seeds in fuzz/corpus/*/; do
  target=$(basename "$seeds")
  work=$build/corpus/$target
  mkdir -p "$work"
  echo "== $target, $seconds s"
  # The input that fails is written as crash-<target>-...; the log's last lines say why.
  if ! UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 "$build/bin/$target" -max_total_time="$seconds" \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/crash-$target-" \
        "$work" "$seeds" >"$build/$target.log" 2>&1; then
    tail -n 40 "$build/$target.log"
    echo "$target failed: its input is in $build/crash-$target-*" >&2
    status=1
  else
    grep -E '^stat::number_of_executed_units' "$build/$target.log" || true
  fi
done
exit $status
