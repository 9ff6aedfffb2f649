#!/usr/bin/env bash
# Sets up, builds the program in release mode and makes the Debian package build/package/acreline_<version>_<arch>.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release -DACR_BUILD_TESTS=OFF
cmake --build build/package
(cd build/package && cpack -G DEB)
ls build/package/acreline_*.deb
