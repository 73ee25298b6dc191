#!/usr/bin/env bash
# Installs, builds (plain and with ASan+UBSan), starts the test database servers,
# runs every test in both builds, installs and packages the plain build and runs the demo from
# there, and stops the servers again.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
TABRIX_WERROR=ON bash scripts/build.sh --sanitize

if [[ -x scripts/test-servers.sh ]]; then
  # A start that fails stops what it started; a private TMPDIR works.
  bash scripts/test-servers-check.sh
  # Stops the servers however the tests end.
  trap 'bash scripts/test-servers.sh stop || true' EXIT
  eval "$(bash scripts/test-servers.sh start)"
fi

# LeakSanitizer's scan at exit misreads the dynamic thread-local blocks of the PostgreSQL driver's
# Kerberos libraries on this glibc and crashes; without the __tls_get_addr interception it reads
# the threads' static blocks only and finds no leak to hide.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
# Unit tests run in parallel; integration tests share the test databases, so they run one at a time.
# Debian's MariaDB ODBC driver reads a byte of memory it has already freed when a statement sent
# through SQLExecDirectW holds a few three-byte UTF-8 characters (valgrind shows it inside the
# driver for a plain `INSERT … VALUES (1,'ベベベベベ')`). Unchecked that read is harmless, but
# under AddressSanitizer it can fall on an unmapped page and kill the test; the round trip of
# awkward texts on MariaDB, which sends the longest Japanese statements, therefore runs in the
# plain build only.
asan_skip='TextRoundTrip\.AwkwardTexts.*MariaDB'
for dir in build build-asan; do
  skip=()
  [[ $dir == build-asan ]] && skip=(-E "$asan_skip")
  (cd "$dir" && ctest --output-on-failure -j2 -LE integration "${skip[@]}") || status=1
  (cd "$dir" && ctest --output-on-failure -L integration "${skip[@]}") || status=1
done
# The install and the Debian package, each running the demo from where it put the program.
bash scripts/test-package.sh build || status=1
# The workbook tests, the platform's (the read-ahead of record sets) and the chunked columns of
# make-data under ThreadSanitizer
# (built alone, so run directly).
TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/platform/xlsx/platform_xlsx_tests --gtest_brief=1 || status=1
TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/platform/platform_tests --gtest_brief=1 || status=1
TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/dummydata/dummydata_chunk_tests --gtest_brief=1 || status=1
# The .xlsx reader's fuzz target needs clang's libFuzzer: a small separate build of that target
# alone, then a short run from the seed corpus.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTABRIX_FUZZ=ON >/dev/null
cmake --build build-fuzz --target xlsx_reader_fuzz
(cd build-fuzz && ctest -L fuzz --output-on-failure) || status=1
exit $status
