#!/usr/bin/env bash
# Sets up, builds, stages the application folder (build/release/Acreline) and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DACR_BUILD_TESTS=OFF
cmake --build build/release
app=build/release/Acreline/Acreline
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running the program under xvfb-run."
  exec xvfb-run -a "$app"
fi
exec "$app"
