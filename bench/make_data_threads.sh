#!/usr/bin/env bash
# Where a `tabrix make-data` run spends its processor time, by thread: the same ten columns as
# bench/make_data_vs_faker.sh, sampled with `perf record`, split at the first deflate sample into
# filling the sheet and saving it. While the sheet is filled the calling thread writes the cells
# and the column threads make the values; the calling thread's time is the run's critical path,
# which stays readable on a machine busy with other work, where the wall clock does not.
#   bench/make_data_threads.sh BUILD_DIR [ROWS]
set -euo pipefail

BUILD=${1:?usage: $0 BUILD_DIR [ROWS]}
ROWS=${2:-1000000}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
HZ=999

perf record -q -F "$HZ" -o "$WORK/perf.data" -- "$BUILD/app/tabrix" --quiet --seed 1 --data-dir "$WORK/data" \
  -w "$WORK/bench.xlsx" -r A1:J1 make-data --count "$ROWS" \
  --column "A=氏名" --column "B=ふりがな" --column "C=住所" --column "D=郵便番号" --column "E=携帯" \
  --column "F=E-Mail" --column "G=日付;値=2024-01-01" --column "H=数値連番;値=1;間隔=1" \
  --column "I=企業名" --column "J=ひらがな;桁数=<=8" >/dev/null 2>"$WORK/tabrix.err" || {
  cat "$WORK/tabrix.err" >&2
  exit 1
}
perf script -i "$WORK/perf.data" -F tid,time,ip,sym 2>/dev/null | awk -v hz="$HZ" '
  { tid = $1; t = $2 + 0; if (!start) { start = t; main = tid } }
  /deflate/ && !saving { saving = t - start }
  { if (!saving) { if (tid == main) fm++; else fo++ } else { if (tid == main) sm++; else so++ } }
  END {
    printf "filling the sheet (%.2f s): calling thread %.2f s, column threads %.2f s\n", saving, fm / hz, fo / hz
    printf "saving: calling thread %.2f s, other threads %.2f s\n", sm / hz, so / hz
  }'
