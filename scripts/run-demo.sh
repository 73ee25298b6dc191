#!/usr/bin/env bash
# Installs, builds and runs the main job: the demo on a sample Sqlite database.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
exec ./build/app/tabrix demo "$@"
