#!/usr/bin/env bash
# Installs, builds and runs the main job: the demo on a sample Sqlite database.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Only the program: the tests and benchmarks are built by the test command.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTABRIX_WERROR="${TABRIX_WERROR:-OFF}" >/dev/null
cmake --build build --target tabrix
exec ./build/app/tabrix demo "$@"
