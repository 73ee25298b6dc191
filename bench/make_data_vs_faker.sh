#!/usr/bin/env bash
# A whole `tabrix make-data` run — ROWS rows (1,000,000 by default) of ten columns of mixed types
# (氏名, ふりがな, 住所, 郵便番号, 携帯, E-Mail, 日付, 数値連番, 企業名, ひらがな) written into one
# sheet and saved as .xlsx — timed as a process with /usr/bin/time -v, beside Python Faker ja_JP
# merely producing the same ten columns in memory in the same run. Prints the rows per second of
# both, their ratio (target: 50 times Faker or more) and tabrix's peak memory (target: below 512 MiB).
#   bench/make_data_vs_faker.sh BUILD_DIR [ROWS] [FAKER_ROWS]
# Faker is the Debian package python3-fake-factory (apt-get install python3-fake-factory); it is
# timed on FAKER_ROWS rows (20,000 by default), as its rate does not depend on the count.
set -euo pipefail

BUILD=${1:?usage: $0 BUILD_DIR [ROWS] [FAKER_ROWS]}
ROWS=${2:-1000000}
FAKER_ROWS=${3:-20000}
PYTHON=/usr/bin/python3
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

if ! "$PYTHON" -c 'import faker' 2>/dev/null; then
  echo "Python Faker is not installed (apt-get install python3-fake-factory)" >&2
  exit 1
fi

# The workbook does not exist yet: the command creates it, fills A2:J(ROWS+1) and saves it.
/usr/bin/time -v -o "$WORK/time.txt" "$BUILD/app/tabrix" --quiet --seed 1 --data-dir "$WORK/data" \
  -w "$WORK/bench.xlsx" -r A1:J1 make-data --count "$ROWS" \
  --column "A=氏名" --column "B=ふりがな" --column "C=住所" --column "D=郵便番号" --column "E=携帯" \
  --column "F=E-Mail" --column "G=日付;値=2024-01-01" --column "H=数値連番;値=1;間隔=1" \
  --column "I=企業名" --column "J=ひらがな;桁数=<=8" 2>"$WORK/tabrix.err" || {
  cat "$WORK/tabrix.err" >&2
  exit 1
}
SECONDS_TABRIX=$(awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s}' "$WORK/time.txt")
PEAK_KB=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$WORK/time.txt")
# On a machine shared with other work the wall clock runs slower than the program; the processor
# time of both sides is printed too.
CPU_TABRIX=$(awk -F': ' '/User time|System time/ {s += $2} END {print s}' "$WORK/time.txt")
SIZE=$(stat -c %s "$WORK/bench.xlsx")

"$PYTHON" - "$FAKER_ROWS" >"$WORK/faker.txt" <<'PY'
import sys, time
from faker import Faker
n = int(sys.argv[1])
f = Faker('ja_JP')
f.seed_instance(1)
hiragana = [chr(c) for c in range(ord('ぁ'), ord('ん') + 1)]
start = time.perf_counter()
cpu = time.process_time()
rows = []
for i in range(n):
    rows.append((
        f.name(),
        f.kana_name(),
        f.address(),
        f.zipcode(),
        f.phone_number(),
        f.email(),
        f.date_between(start_date='-70y', end_date='today'),
        i + 1,
        f.company(),
        ''.join(f.random_choices(elements=hiragana, length=f.random_int(1, 8))),
    ))
seconds = time.perf_counter() - start
print(len(rows), seconds, time.process_time() - cpu)
PY

read -r FAKER_DONE FAKER_SECONDS FAKER_CPU <"$WORK/faker.txt"
"$PYTHON" - "$ROWS" "$SECONDS_TABRIX" "$CPU_TABRIX" "$PEAK_KB" "$SIZE" "$FAKER_DONE" "$FAKER_SECONDS" "$FAKER_CPU" <<'PY'
import sys
rows, seconds, cpu, peak_kb, size, faker_rows, faker_seconds, faker_cpu = sys.argv[1:]
tabrix_rate = int(rows) / float(seconds)
faker_rate = int(faker_rows) / float(faker_seconds)
peak = int(peak_kb) / 1024
print(f"tabrix make-data: {int(rows):,} rows x 10 columns, saved ({int(size) / 1048576:.1f} MiB .xlsx) "
      f"in {float(seconds):.2f} s: {tabrix_rate:,.0f} rows/s, peak {peak:.0f} MiB")
print(f"Faker ja_JP:      {int(faker_rows):,} rows x 10 columns in memory in {float(faker_seconds):.2f} s: "
      f"{faker_rate:,.0f} rows/s")
ratio = tabrix_rate / faker_rate
print(f"ratio: {ratio:.1f}x (target 50x: {'met' if ratio >= 50 else 'not met'}); "
      f"peak memory {'below' if peak < 512 else 'not below'} 512 MiB")
cpu_ratio = (int(rows) / float(cpu)) / (int(faker_rows) / float(faker_cpu))
print(f"processor time: tabrix {float(cpu):.2f} s ({int(rows) / float(cpu):,.0f} rows/s), "
      f"Faker {float(faker_cpu):.2f} s ({int(faker_rows) / float(faker_cpu):,.0f} rows/s): ratio {cpu_ratio:.1f}x")
PY
