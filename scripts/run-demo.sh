#!/usr/bin/env bash
# Installs, builds and runs the main job. Until the table-sheet commands arrive, the main job
# is the overview of the command sets (menu bar, toolbar, cell menu).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
exec ./build/app/tabrix menu "$@"
