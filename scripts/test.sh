#!/usr/bin/env bash
# Sets up, builds with AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DACR_SANITIZE=ON -DACR_BUILD_TESTS=ON
cmake --build build/test
cd build/test
ctest --output-on-failure --timeout 600 -j "$(nproc)"
