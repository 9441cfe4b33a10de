#!/usr/bin/env bash
# Builds the configurator and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --program
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DRADUVAVIRI_BUILD_TESTS=OFF >/dev/null
cmake --build build/release
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found. Start the configurator under a virtual display instead:" >&2
  echo "  xvfb-run -a build/release/bin/raduvaviri" >&2
  echo "or run this script from a desktop session." >&2
  exit 1
fi
exec build/release/bin/raduvaviri
