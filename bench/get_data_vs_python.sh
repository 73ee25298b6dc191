#!/usr/bin/env bash
# Rows of a SQLite table into a saved workbook: Tabrix's get-data path against the pipeline of
# `sqlite3 -csv` and python3-xlsxwriter in constant-memory mode, on the same rows.
#   bench/get_data_vs_python.sh BUILD_DIR [ROWS]
# Prints each side's wall time, processor time (user and system) and peak memory, and the ratios
# of the times. On a busy machine the processor times compare more fairly than the wall times.
set -euo pipefail

BUILD=${1:?usage: $0 BUILD_DIR [ROWS]}
ROWS=${2:-1000000}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# shellcheck source=bench/bench_table.sh
source "$(dirname "$0")/bench_table.sh"

make_bench_table "$WORK/bench.db" "$ROWS"

measure() {  # label, command...
  local label=$1
  shift
  /usr/bin/time -f "%e %U %S %M" -o "$WORK/time" "$@" >"$WORK/out" 2>&1 || { cat "$WORK/out"; exit 1; }
  read -r seconds user system kb <"$WORK/time"
  local cpu
  cpu=$(echo "$user + $system" | bc -l)
  printf '%-8s wall %8.2f s  processor %8.2f s  peak %8.1f MiB\n' "$label" "$seconds" "$cpu" "$(echo "$kb / 1024" | bc -l)"
  echo "$seconds" >"$WORK/$label.seconds"
  echo "$cpu" >"$WORK/$label.cpu"
}

cat >"$WORK/to_xlsx.py" <<'PY'
import csv, sys, xlsxwriter
book = xlsxwriter.Workbook(sys.argv[1], {"constant_memory": True})
sheet = book.add_worksheet("T")
for r, row in enumerate(csv.reader(sys.stdin)):
    sheet.write_row(r, 0, row)
book.close()
PY

echo "$ROWS rows x 10 columns"
measure tabrix "$BUILD/bench/bench_get_data_sqlite" "$WORK/bench.db" T "$WORK/tabrix.xlsx"
measure python bash -c "sqlite3 -csv '$WORK/bench.db' 'SELECT * FROM T' | /usr/bin/python3 '$WORK/to_xlsx.py' '$WORK/python.xlsx'"
ratio() { echo "scale=3; $(cat "$WORK/tabrix.$1") / $(cat "$WORK/python.$1")" | bc -l; }
echo "tabrix/python: wall $(ratio seconds), processor $(ratio cpu)"
