#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# A private PostgreSQL 15 cluster for the history tests and benchmark.
#
#   pg-cluster.sh start STATE_DIR   initdb in a new temporary folder, start the server on a free
#                                   port of 127.0.0.1 (password authentication over TCP), and
#                                   write STATE_DIR/url (postgresql://pellorin@127.0.0.1:PORT/postgres)
#                                   and STATE_DIR/pgpass (libpq's password file, mode 0600)
#   pg-cluster.sh stop STATE_DIR    stop that server and remove its folder and STATE_DIR
#
# The server refuses to run as root: under root the cluster belongs to the unprivileged
# account "nobody" and its programs run through runuser. Needs Debian's postgresql package
# (scripts/install-deps.sh installs it).
set -euo pipefail

action=${1:-}
state=${2:-}
if [ -z "$action" ] || [ -z "$state" ]; then
  echo "usage: $0 start|stop STATE_DIR" >&2
  exit 2
fi

bindir=/usr/lib/postgresql/15/bin
if [ ! -x "$bindir/pg_ctl" ]; then
  bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
fi
if [ -z "$bindir" ] || [ ! -x "$bindir/pg_ctl" ]; then
  echo "$0: PostgreSQL's server programs are missing: run scripts/install-deps.sh" >&2
  exit 1
fi

run=()
owner=""
if [ "$(id -u)" -eq 0 ]; then
  owner=nobody
  run=(runuser -u "$owner" --)
fi

stop_cluster() {
  [ -f "$state/folder" ] || return 0
  local folder
  folder=$(cat "$state/folder")
  if [ -d "$folder/data" ]; then
    # fast: roll back open transactions and end at once
    "${run[@]}" "$bindir/pg_ctl" -D "$folder/data" -m fast -w -t 60 stop >/dev/null 2>&1 || \
      "${run[@]}" "$bindir/pg_ctl" -D "$folder/data" -m immediate -w -t 30 stop >/dev/null 2>&1 || true
  fi
  rm -rf -- "$folder"
  rm -rf -- "$state"
}

case "$action" in
start)
  stop_cluster
  mkdir -p "$state"
  folder=$(mktemp -d /tmp/pellorin-pg.XXXXXX)
  echo "$folder" >"$state/folder"
  chmod 700 "$folder"
  password=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  printf '%s\n' "$password" >"$folder/pw"
  if [ -n "$owner" ]; then
    chown -R "$owner" "$folder"
  fi
  "${run[@]}" "$bindir/initdb" -D "$folder/data" -U pellorin --pwfile="$folder/pw" \
    --auth-local=trust --auth-host=scram-sha-256 -E UTF8 --locale=C >"$folder/initdb.log" 2>&1 || {
    cat "$folder/initdb.log" >&2
    exit 1
  }
  rm -f "$folder/pw"
  started=""
  for attempt in 1 2 3 4 5 6 7 8; do
    port=$((20000 + RANDOM % 40000))
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      continue # taken
    fi
    if "${run[@]}" "$bindir/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 60 \
        -o "-p $port -k $folder -c listen_addresses=127.0.0.1 -c max_connections=200" start >/dev/null 2>&1; then
      started=$port
      break
    fi
  done
  if [ -z "$started" ]; then
    echo "$0: the PostgreSQL server did not start:" >&2
    cat "$folder/server.log" >&2 || true
    exit 1
  fi
  echo "postgresql://pellorin@127.0.0.1:$started/postgres" >"$state/url"
  (umask 077 && printf '127.0.0.1:%s:*:pellorin:%s\n' "$started" "$password" >"$state/pgpass")
  echo "PostgreSQL $("$bindir/postgres" --version | awk '{print $3}') on 127.0.0.1:$started (cluster $folder)"
  ;;
stop)
  stop_cluster
  ;;
*)
  echo "usage: $0 start|stop STATE_DIR" >&2
  exit 2
  ;;
esac
