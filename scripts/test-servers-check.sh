#!/usr/bin/env bash
# Checks scripts/test-servers.sh on its hard paths:
#   - a start that fails after PostgreSQL is up (here: MariaDB's set-up fails) exits non-zero and
#     leaves no server running and no folder behind;
#   - run by root with a TMPDIR that only root may enter, the servers still start (as the
#     service user, who cannot reach that TMPDIR) and stop again.
set -euo pipefail
cd "$(dirname "$0")/.."
scratch=$(mktemp -d /tmp/tabrix-servers-check.XXXXXX)
chmod 755 "$scratch"
trap 'rm -rf "$scratch"' EXIT

fail() { printf 'test-servers-check: %s\n' "$*" >&2; exit 1; }

# The processes whose command line names the folder.
running_in() {
  local dir=$1 entry line
  for entry in /proc/[0-9]*/cmdline; do
    line=$(tr '\0' ' ' 2>/dev/null <"$entry") || continue
    if [[ $line == *"$dir/"* ]]; then echo "${entry//[!0-9]/}"; fi
  done
}

# The run's folder, from the start's own report on standard error.
run_folder() { sed -n 's/^test-servers: PostgreSQL on .*, in \(.*\)$/\1/p' "$1"; }

# 1. MariaDB's set-up fails after PostgreSQL has started.
mkdir -p "$scratch/bin"
printf '#!/bin/sh\necho "mariadb-install-db: made to fail" >&2\nexit 1\n' >"$scratch/bin/mariadb-install-db"
chmod 755 "$scratch/bin" "$scratch/bin/mariadb-install-db"
status=0
PATH=$scratch/bin:$PATH bash scripts/test-servers.sh start >"$scratch/out" 2>"$scratch/err" || status=$?
((status != 0)) || fail "a start whose MariaDB failed exited 0"
dir=$(run_folder "$scratch/err")
[[ -n $dir ]] || { cat "$scratch/err" >&2; fail "the failed start did not say where it ran"; }
grep -q 'PostgreSQL' "$scratch/err" && [[ ! -s $scratch/out ]] || fail "the failed start printed exports"
left=$(running_in "$dir")
[[ -z $left ]] || { ps -o pid,args -p $left >&2; fail "the failed start left processes running in $dir"; }
[[ ! -e $dir ]] || fail "the failed start left its folder $dir"

# 2. Root with a TMPDIR the service user cannot enter.
if [[ $(id -u) -eq 0 ]]; then
  private=$scratch/private
  mkdir -m 700 "$private"
  out=$(TMPDIR=$private bash scripts/test-servers.sh start 2>"$scratch/err2") ||
    { cat "$scratch/err2" >&2; fail "the servers did not start with a private TMPDIR"; }
  eval "$out"
  dir=$TABRIX_TEST_SERVERS_DIR
  [[ -n $(running_in "$dir") ]] || fail "no server runs in $dir"
  TMPDIR=$private bash scripts/test-servers.sh stop 2>/dev/null
  [[ -z $(running_in "$dir") && ! -e $dir ]] || fail "stop left the servers of $dir"
fi
echo "test-servers-check: a failed start stops what it started; a private TMPDIR works"
