#!/usr/bin/env bash
# Rows of a table into a saved workbook as a user does it (`tabrix get-data` on a table sheet, the
# whole process) beside the same rows through the databases' own clients: `sqlite3 -csv` piped
# into python3-xlsxwriter in constant-memory mode, and `sqlite3 -csv` into a CSV file. With
# TABRIX_TEST_PG_CONNECT set (eval "$(scripts/test-servers.sh start)") the same rows are read from
# PostgreSQL too, beside `psql \copy (select …) to` a file and piped into python3-xlsxwriter.
#   bench/get_data_vs_python.sh BUILD_DIR [ROWS]
# Prints each side's wall time, processor time (user and system) and peak memory, and the ratios.
# On a busy machine the processor times compare more fairly than the wall times.
set -euo pipefail

BUILD=${1:?usage: $0 BUILD_DIR [ROWS]}
ROWS=${2:-1000000}
TABRIX=$(realpath "$BUILD/app/tabrix")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export XDG_CONFIG_HOME=$WORK/cfg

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
  printf '%-16s wall %8.2f s  processor %8.2f s  peak %8.1f MiB\n' "$label" "$seconds" "$cpu" "$(echo "$kb / 1024" | bc -l)"
  echo "$seconds" >"$WORK/$label.seconds"
  echo "$cpu" >"$WORK/$label.cpu"
  echo "$kb" >"$WORK/$label.kb"
}
ratio() {  # label, peer, most the ratio may be
  local wall cpu
  wall=$(echo "$(cat "$WORK/$1.seconds") / $(cat "$WORK/$2.seconds")" | bc -l)
  cpu=$(echo "$(cat "$WORK/$1.cpu") / $(cat "$WORK/$2.cpu")" | bc -l)
  printf '%-28s wall %6.3f  processor %6.3f  (aim: at most %s, %s)\n' "$1/$2:" "$wall" "$cpu" "$3" \
    "$( (($(echo "$wall <= $3" | bc -l))) && echo met || echo "not met")"
}
# The peak memory of a run against a bound in MiB.
peak_within() {  # label, MiB
  local kb
  kb=$(cat "$WORK/$1.kb")
  printf '%-28s %8.1f MiB  (aim: under %s MiB, %s)\n' "$1 peak:" "$(echo "$kb / 1024" | bc -l)" "$2" \
    "$( ((kb < $2 * 1024)) && echo met || echo "not met")"
}

cat >"$WORK/to_xlsx.py" <<'PY'
import csv, sys, xlsxwriter
book = xlsxwriter.Workbook(sys.argv[1], {"constant_memory": True})
sheet = book.add_worksheet("T")
for r, row in enumerate(csv.reader(sys.stdin)):
    sheet.write_row(r, 0, row)
book.close()
PY

# The table sheet (definitions only) is made first; get-data then fills it and saves.
tabrix_get_data() {  # label, connection string, db type, schema, table
  local book=$WORK/$1.xlsx
  "$TABRIX" --data-dir "$WORK/d" --connect "$2" --db-type "$3" -w "$book" --yes -q \
    select-table ${4:+--owner "$4"} --tables "$5" --definitions >"$WORK/out" 2>&1 || { cat "$WORK/out"; exit 1; }
  measure "$1" "$TABRIX" --data-dir "$WORK/d" --connect "$2" --db-type "$3" -w "$book" -s "$5" --yes -q get-data
}

echo "$ROWS rows x 10 columns"
echo "SQLite:"
tabrix_get_data tabrix "DRIVER=SQLite3;Database=$WORK/bench.db" sqlite "" T
measure python bash -c "sqlite3 -csv '$WORK/bench.db' 'SELECT * FROM T' | /usr/bin/python3 '$WORK/to_xlsx.py' '$WORK/python.xlsx'"
measure csv bash -c "sqlite3 -csv '$WORK/bench.db' 'SELECT * FROM T' > '$WORK/sqlite.csv'"
ratio tabrix python 0.1
ratio tabrix csv 3
peak_within tabrix 512

source "$(dirname "$0")/pg_env.sh" || exit 0
psql -q -v ON_ERROR_STOP=1 <<SQL
DROP TABLE IF EXISTS bench_t;
CREATE TABLE bench_t (id integer PRIMARY KEY, c1 varchar(40), c2 varchar(20), c3 bigint, c4 double precision,
                      c5 varchar(10), c6 date, c7 integer, c8 varchar(40), c9 timestamp);
\copy bench_t from '$WORK/sqlite.csv' with (format csv)
SQL
echo "PostgreSQL:"
tabrix_get_data tabrix_pg "$PG" postgresql public bench_t
measure psql_python bash -c "psql -c \"\\copy (select * from bench_t) to stdout with (format csv)\" | /usr/bin/python3 '$WORK/to_xlsx.py' '$WORK/psql.xlsx'"
measure psql_csv psql -c "\\copy (select * from bench_t) to '$WORK/psql.csv' with (format csv)"
ratio tabrix_pg psql_python 0.1
ratio tabrix_pg psql_csv 3
peak_within tabrix_pg 512
psql -q -c "DROP TABLE bench_t"
