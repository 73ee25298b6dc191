#!/usr/bin/env bash
# Starts throw-away PostgreSQL and MariaDB servers for the integration tests, or stops them.
#   eval "$(scripts/test-servers.sh start)"   # prints export lines; everything else goes to stderr
#   scripts/test-servers.sh stop
# The servers run in a temporary folder on free loopback ports, never as root: when started by
# root they run as the user "tabrixtest" (created when missing), in a folder that user can reach
# (under TMPDIR when it can, else under /tmp). Passwords are random per run. A start that fails
# stops whatever it had started and removes its folder.
set -euo pipefail

SERVICE_USER=tabrixtest
REPO=$(cd "$(dirname "$0")/.." && pwd)
POINTER="${TMPDIR:-/tmp}/tabrix-test-servers-$(id -u)-$(printf '%s' "$REPO" | md5sum | cut -c1-12)"

log() { printf '%s\n' "$*" >&2; }
die() { log "test-servers: $*"; exit 1; }

# Runs a command as the service user (or as ourselves when we are not root).
as_service() {
  if [[ $(id -u) -eq 0 ]]; then
    runuser -u "$SERVICE_USER" -- "$@"
  else
    "$@"
  fi
}

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'
}

random_password() {
  python3 -c 'import secrets; print("T" + secrets.token_hex(12))'
}

wait_for() {  # seconds, description, command...
  local seconds=$1 what=$2
  shift 2
  for ((i = 0; i < seconds * 4; i++)); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.25
  done
  die "$what did not answer within ${seconds}s"
}

start_postgres() {
  local dir=$1 port=$2 password=$3
  local bin
  bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  [[ -n $bin && -x $bin/initdb ]] || die "PostgreSQL server binaries not found (install postgresql)"
  mkdir -p "$dir/pg" "$dir/pgsock"
  chown_service "$dir/pg" "$dir/pgsock"
  # Written first, so that a start failing at any later step is stopped.
  printf '%s\n' "$bin" >"$dir/pgbin"
  printf '%s\n' "$password" >"$dir/pgpass"
  chown_service "$dir/pgpass"
  chmod 600 "$dir/pgpass"
  as_service "$bin/initdb" -D "$dir/pg/data" -U postgres --pwfile="$dir/pgpass" -E UTF8 --locale=C \
    --auth-local=trust --auth-host=scram-sha-256 >&2
  as_service "$bin/pg_ctl" -D "$dir/pg/data" -l "$dir/pg/server.log" -w -t 60 \
    -o "-p $port -k $dir/pgsock -c listen_addresses=127.0.0.1 -c fsync=off" start >&2 ||
    { cat "$dir/pg/server.log" >&2; die "PostgreSQL did not start"; }
  wait_for 30 PostgreSQL as_service "$bin/pg_isready" -h 127.0.0.1 -p "$port"
  as_service "$bin/../bin/psql" -q -v ON_ERROR_STOP=1 -h "$dir/pgsock" -p "$port" -U postgres -d postgres >&2 <<SQL
CREATE ROLE tabrix LOGIN PASSWORD '$password';
CREATE DATABASE tabrix_test OWNER tabrix ENCODING 'UTF8' TEMPLATE template0;
SQL
}

start_mariadb() {
  local dir=$1 port=$2 password=$3
  command -v mariadb-install-db >/dev/null || die "MariaDB server not found (install mariadb-server)"
  local mysqld
  mysqld=$(command -v mariadbd || echo /usr/sbin/mariadbd)
  mkdir -p "$dir/my"
  chown_service "$dir/my"
  as_service mariadb-install-db --no-defaults --datadir="$dir/my/data" --auth-root-authentication-method=normal \
    --skip-test-db --user="$(service_user_name)" >"$dir/my/install.log" 2>&1 ||
    { cat "$dir/my/install.log" >&2; die "mariadb-install-db failed"; }
  as_service setsid "$mysqld" --no-defaults --datadir="$dir/my/data" --socket="$dir/my/mysqld.sock" \
    --port="$port" --bind-address=127.0.0.1 --pid-file="$dir/my/mysqld.pid" --log-error="$dir/my/error.log" \
    --skip-name-resolve --innodb-buffer-pool-size=32M --character-set-server=utf8mb4 \
    --collation-server=utf8mb4_general_ci </dev/null >/dev/null 2>&1 &
  wait_for 60 MariaDB as_service mariadb-admin --no-defaults -S "$dir/my/mysqld.sock" -u root ping
  as_service mariadb --no-defaults -S "$dir/my/mysqld.sock" -u root >&2 <<SQL
CREATE DATABASE tabrix_test CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci;
CREATE USER 'tabrix'@'127.0.0.1' IDENTIFIED BY '$password';
CREATE USER 'tabrix'@'localhost' IDENTIFIED BY '$password';
GRANT ALL PRIVILEGES ON tabrix_test.* TO 'tabrix'@'127.0.0.1';
GRANT ALL PRIVILEGES ON tabrix_test.* TO 'tabrix'@'localhost';
SQL
}

service_user_name() {
  if [[ $(id -u) -eq 0 ]]; then echo "$SERVICE_USER"; else id -un; fi
}

chown_service() {
  if [[ $(id -u) -eq 0 ]]; then chown "$SERVICE_USER:" "$@"; fi
}

ensure_service_user() {
  [[ $(id -u) -eq 0 ]] || return 0
  if ! id "$SERVICE_USER" >/dev/null 2>&1; then
    useradd --system --no-create-home --shell /usr/sbin/nologin "$SERVICE_USER"
  fi
}

# The processes whose command line names the folder: the servers of this run and whatever
# started them, however far their start got (a server that never wrote its pid file too).
processes_in() {
  local dir=$1 entry pid line
  for entry in /proc/[0-9]*/cmdline; do
    pid=${entry#/proc/}
    pid=${pid%/cmdline}
    line=$(tr '\0' ' ' 2>/dev/null <"$entry") || continue
    if [[ $pid != "$$" && $line == *"$dir/"* ]]; then echo "$pid"; fi
  done
}

stop_servers() {
  local dir=${1:-}
  [[ -n $dir && -d $dir ]] || return 0
  if [[ -f $dir/pgbin && -f $dir/pg/data/postmaster.pid ]]; then
    as_service "$(cat "$dir/pgbin")/pg_ctl" -D "$dir/pg/data" -m fast -w -t 30 stop >&2 || true
  fi
  if [[ -f $dir/my/mysqld.pid ]]; then
    local pid
    pid=$(cat "$dir/my/mysqld.pid")
    kill "$pid" 2>/dev/null || true
    for ((i = 0; i < 120; i++)); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.25
    done
    kill -9 "$pid" 2>/dev/null || true
  fi
  local left
  left=$(processes_in "$dir")
  if [[ -n $left ]]; then
    kill $left 2>/dev/null || true
    for ((i = 0; i < 40; i++)); do
      left=$(processes_in "$dir")
      [[ -n $left ]] || break
      sleep 0.25
    done
    [[ -z $left ]] || kill -9 $left 2>/dev/null || true
  fi
  rm -rf "$dir"
}

# Where the run's folder goes: TMPDIR, unless the service user cannot reach it (a root's private
# TMPDIR); then /tmp.
server_base() {
  local base=${TMPDIR:-/tmp}
  if [[ $(id -u) -eq 0 ]] && ! runuser -u "$SERVICE_USER" -- test -x "$base" -a -d "$base"; then
    log "test-servers: $SERVICE_USER cannot reach $base; the servers run under /tmp"
    base=/tmp
    runuser -u "$SERVICE_USER" -- test -x "$base" || die "$SERVICE_USER cannot reach /tmp either"
  fi
  printf '%s\n' "$base"
}

case "${1:-}" in
  start)
    ensure_service_user
    base=$(server_base)
    dir=$(mktemp -d "$base/tabrix-servers.XXXXXX")
    # A start that fails (a command failing inside a step, or a step giving up) leaves nothing
    # running: every exit before the end stops what was started.
    trap 'stop_servers "$dir"; rm -f "$POINTER"' EXIT
    chmod 755 "$dir"
    chown_service "$dir"
    printf '%s\n' "$dir" >"$POINTER"
    # The servers' own temporary files go into the run's folder too: the service user may not
    # write to our TMPDIR.
    mkdir -m 700 "$dir/tmp"
    chown_service "$dir/tmp"
    export TMPDIR=$dir/tmp
    pg_port=$(free_port)
    my_port=$(free_port)
    while [[ $my_port == "$pg_port" ]]; do my_port=$(free_port); done
    pg_password=$(random_password)
    my_password=$(random_password)
    log "test-servers: PostgreSQL on 127.0.0.1:$pg_port, MariaDB on 127.0.0.1:$my_port, in $dir"
    start_postgres "$dir" "$pg_port" "$pg_password"
    start_mariadb "$dir" "$my_port" "$my_password"
    trap - EXIT
    printf 'export TABRIX_TEST_SERVERS_DIR=%q\n' "$dir"
    printf 'export TABRIX_TEST_PG_CONNECT=%q\n' \
      "Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=$pg_port;Database=tabrix_test;Uid=tabrix;Pwd=$pg_password;"
    printf 'export TABRIX_TEST_MYSQL_CONNECT=%q\n' \
      "Driver={MariaDB Unicode};Server=127.0.0.1;Port=$my_port;Database=tabrix_test;User=tabrix;Password=$my_password;charset=utf8mb4;"
    ;;
  stop)
    dir=${TABRIX_TEST_SERVERS_DIR:-}
    [[ -z $dir && -f $POINTER ]] && dir=$(cat "$POINTER")
    stop_servers "$dir"
    rm -f "$POINTER"
    ;;
  *)
    echo "usage: $0 start|stop" >&2
    exit 2
    ;;
esac
