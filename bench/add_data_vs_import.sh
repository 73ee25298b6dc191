#!/usr/bin/env bash
# Rows of a table sheet written into an empty table as a user does it (`tabrix add-data`, the
# whole process, one transaction) beside the databases' own bulk loaders on the same rows:
# `sqlite3 .import` and, with TABRIX_TEST_PG_CONNECT set (eval "$(scripts/test-servers.sh start)"),
# `psql \copy`. Prints the rows per second of each and their ratio.
#   bench/add_data_vs_import.sh BUILD_DIR [ROWS]     (100000 rows by default)
set -euo pipefail

BUILD=${1:?usage: $0 BUILD_DIR [ROWS]}
ROWS=${2:-100000}
TABRIX=$(realpath "$BUILD/app/tabrix")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export XDG_CONFIG_HOME=$WORK/cfg

COLUMNS_SQL="(id INTEGER PRIMARY KEY, name VARCHAR(40), price INTEGER, note VARCHAR(40), day DATE, amount REAL)"
sqlite3 "$WORK/bench.db" <<SQL
CREATE TABLE R $COLUMNS_SQL;
CREATE TABLE R_IMPORT $COLUMNS_SQL;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $ROWS)
INSERT INTO R SELECT i, CASE i % 3 WHEN 0 THEN '山田 太郎' WHEN 1 THEN 'O''Brien' ELSE 'name ' || i END,
                     100 + i % 900, 'メモ ' || (i % 97), '2024-02-' || printf('%02d', i % 28 + 1), i / 8.0
FROM n;
SQL
sqlite3 -csv "$WORK/bench.db" 'SELECT * FROM R' >"$WORK/rows.csv"

rate() {  # label, seconds
  printf '%-22s %8d rows %8.2f s %10.0f rows/s\n' "$1" "$ROWS" "$2" "$(echo "$ROWS / $2" | bc -l)"
  echo "$2" >"$WORK/$1.seconds"
}
# On a busy machine the processor times (user and system) compare more fairly than the wall times.
timed() {  # label, command...
  local label=$1
  shift
  /usr/bin/time -f "%e %U %S %M" -o "$WORK/time" "$@" >"$WORK/out" 2>&1 || { cat "$WORK/out"; exit 1; }
  read -r seconds user system kb <"$WORK/time"
  rate "$label" "$seconds"
  echo "$user + $system" | bc -l >"$WORK/$label.cpu"
  printf '%-22s processor %.2f s, peak %.1f MiB\n' "" "$(cat "$WORK/$label.cpu")" "$(echo "$kb / 1024" | bc -l)"
}
ratio() {  # label, peer; the aim is at least 0.4 of the peer's rows per second
  local wall cpu
  wall=$(echo "$(cat "$WORK/$2.seconds") / $(cat "$WORK/$1.seconds")" | bc -l)
  cpu=$(echo "$(cat "$WORK/$2.cpu") / $(cat "$WORK/$1.cpu")" | bc -l)
  printf '%-28s wall %6.3f  processor %6.3f (of the peer'"'"'s rows per second; aim: at least 0.4, %s)\n' \
    "$1 / $2:" "$wall" "$cpu" "$( (($(echo "$wall >= 0.4" | bc -l))) && echo met || echo "not met")"
}

# The sheet is made from the table with its rows, the table emptied, and the sheet written back.
tabrix_add_data() {  # label, connection string, db type, schema, table, empty-the-table command...
  local label=$1 connect=$2 type=$3 schema=$4 table=$5
  shift 5
  local book=$WORK/$label.xlsx
  "$TABRIX" --data-dir "$WORK/d" --connect "$connect" --db-type "$type" -w "$book" --yes -q \
    select-table ${schema:+--owner "$schema"} --tables "$table" --data >"$WORK/out" 2>&1 || { cat "$WORK/out"; exit 1; }
  "$@"
  timed "$label" "$TABRIX" --data-dir "$WORK/d" --connect "$connect" --db-type "$type" -w "$book" -s "$table" \
    --yes -q add-data
}

echo "$ROWS rows x 6 columns"
tabrix_add_data tabrix "DRIVER=SQLite3;Database=$WORK/bench.db" sqlite "" R sqlite3 "$WORK/bench.db" 'DELETE FROM R'
[[ $(sqlite3 "$WORK/bench.db" 'SELECT count(*) FROM R') == "$ROWS" ]] || { echo "tabrix: rows missing"; exit 1; }
timed sqlite3_import sqlite3 "$WORK/bench.db" -cmd '.mode csv' ".import $WORK/rows.csv R_IMPORT"
ratio tabrix sqlite3_import

source "$(dirname "$0")/pg_env.sh" || exit 0
PG_COLUMNS="(id integer PRIMARY KEY, name varchar(40), price integer, note varchar(40), day date, amount double precision)"
psql -q -v ON_ERROR_STOP=1 <<SQL
DROP TABLE IF EXISTS bench_r;
DROP TABLE IF EXISTS bench_r_copy;
CREATE TABLE bench_r $PG_COLUMNS;
CREATE TABLE bench_r_copy $PG_COLUMNS;
\copy bench_r from '$WORK/rows.csv' with (format csv)
SQL
tabrix_add_data tabrix_pg "$PG" postgresql public bench_r psql -q -c 'DELETE FROM bench_r'
[[ $(psql -tA -c 'SELECT count(*) FROM bench_r') == "$ROWS" ]] || { echo "tabrix: rows missing"; exit 1; }
timed psql_copy psql -c "\\copy bench_r_copy from '$WORK/rows.csv' with (format csv)"
ratio tabrix_pg psql_copy
psql -q -c 'DROP TABLE bench_r; DROP TABLE bench_r_copy'
