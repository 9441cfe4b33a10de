#!/usr/bin/env bash
# Builds the benchmarks in Release, runs them all, and ends with one table:
# every measure, its floor, the ratio between them, the target and whether it
# is met.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DRADUVAVIRI_BUILD_BENCH=ON -DRADUVAVIRI_BUILD_TESTS=OFF >/dev/null
cmake --build build/bench
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
failed=0
# canmatrix's load of the largest public CAN database, for bench_dbc_reader's ratio.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
dbc_dir=$(sed -n 's/^RADUVAVIRI_DBC_DIR:PATH=//p' build/bench/CMakeCache.txt)
if ms=$("$python" bench/canmatrix_load_time.py "$dbc_dir/opendbc-ford_lincoln_base_pt.dbc" 2>/dev/null); then
  export RADUVAVIRI_CANMATRIX_LOAD_MS=$ms
fi
for b in build/bench/bin/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  if ! "$b" | tee -a "$log" | grep -v '^@summary'; then
    echo "$(basename "$b") failed" >&2
    failed=1
  fi
done
echo
echo "== summary"
grep '^@summary' "$log" | awk -F'|' '
  BEGIN { f = "%-66s %12s %12s %7s %10s  %s\n"; printf f, "measure", "value", "floor", "ratio", "target", "result" }
  { printf f, $2, $3, $4, $5, $6, $7 }'
exit "$failed"
