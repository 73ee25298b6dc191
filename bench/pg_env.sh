# Sourced by the command-line benchmarks: psql's environment from TABRIX_TEST_PG_CONNECT (as
# `eval "$(scripts/test-servers.sh start)"` sets it); returns 1 when it is not set.
PG=${TABRIX_TEST_PG_CONNECT:-}
if [[ -z $PG ]]; then
  echo 'PostgreSQL: TABRIX_TEST_PG_CONNECT is not set; eval "$(scripts/test-servers.sh start)" first.'
  return 1
fi
pg_item() { sed -n "s/.*[{;]\?$1=\([^;]*\);.*/\1/Ip" <<<";$PG"; }
export PGHOST=$(pg_item Server) PGPORT=$(pg_item Port) PGDATABASE=$(pg_item Database) PGUSER=$(pg_item Uid)
export PGPASSWORD=$(pg_item Pwd)
