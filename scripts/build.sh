#!/usr/bin/env bash
# Configures and builds into build/ (and build-asan/ with the sanitizers when asked).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
if [[ "${1:-}" == "--sanitize" ]]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTABRIX_SANITIZE=ON >/dev/null
  cmake --build build-asan
fi
