# The benchmarks' table: `make_bench_table DATABASE ROWS` creates table T of ROWS rows x 10 columns
# in a SQLite file: integers, texts (Japanese too), a real, a date and a timestamp, some columns
# unique per row, some repeating (as a real table's codes do).
make_bench_table() {
  sqlite3 "$1" <<SQL
CREATE TABLE T (ID INTEGER PRIMARY KEY, C1 VARCHAR(40), C2 VARCHAR(20), C3 INTEGER, C4 REAL, C5 VARCHAR(10),
                C6 DATE, C7 INTEGER, C8 VARCHAR(40), C9 TIMESTAMP);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $2)
INSERT INTO T SELECT i, 'name' || i, 'カナ' || (i % 1000), i * 7, i / 3.0, 'code-' || (i % 97),
                     '2024-01-' || printf('%02d', i % 28 + 1), i % 2, 'memo text ' || i,
                     '2024-03-' || printf('%02d', i % 28 + 1) || ' 12:' || printf('%02d', i % 60) || ':05'
FROM n;
SQL
}
