#!/usr/bin/env bash
# Sets up, builds the benchmarks in release mode and runs them; figures go to build/bench/results.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DACR_BUILD_TESTS=OFF -DACR_BUILD_BENCH=ON
cmake --build build/bench
mkdir -p build/bench/results
# Only the benchmark programs: the build folder also holds bench_*_autogen folders. A program
# that fails does not stop the others; the script then ends with a failure.
status=0
for b in build/bench/bench/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  n=$(basename "$b")
  echo "== $n"
  "$b" "$@" | tee "build/bench/results/$n.txt" || { echo "$n failed"; status=1; }
done
exit $status
