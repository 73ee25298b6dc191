#!/usr/bin/env bash
# Configures and builds into build/ (and build-asan/ with the sanitizers when asked).
# TABRIX_WERROR=ON (the test command sets it) makes every warning an error.
set -euo pipefail
cd "$(dirname "$0")/.."
werror=-DTABRIX_WERROR=${TABRIX_WERROR:-OFF}
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$werror" >/dev/null
cmake --build build
if [[ "${1:-}" == "--sanitize" ]]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTABRIX_SANITIZE=ON "$werror" >/dev/null
  cmake --build build-asan
  # The workbook writer hands its compression to a thread, a load reads its rows ahead on
  # another, and make-data makes a long column on a second thread: their tests run under
  # ThreadSanitizer too, in a small build of those tests alone.
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTABRIX_TSAN=ON "$werror" >/dev/null
  cmake --build build-tsan --target platform_xlsx_tests platform_tests dummydata_chunk_tests
fi
