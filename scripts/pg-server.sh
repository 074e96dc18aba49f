#!/usr/bin/env bash
# Starts or stops a private PostgreSQL server for the tests:
#   scripts/pg-server.sh start   (prints the conninfo to use)
#   scripts/pg-server.sh stop
# PostgreSQL refuses to run as root, so the server runs as the postgres user,
# on its own port and socket folder, with trust authentication on the socket only.
set -euo pipefail

PGPORT=${TARVEX_PG_PORT:-55432}
PGROOT=${TARVEX_PG_ROOT:-/tmp/tarvex-pg}
DATA=$PGROOT/data
SOCK=$PGROOT/sock
BIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)

as_postgres() {
    if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

case "${1:-start}" in
start)
    [ -n "$BIN" ] || { echo "PostgreSQL server binaries not found" >&2; exit 1; }
    mkdir -p "$PGROOT" "$SOCK"
    [ "$(id -u)" = 0 ] && chown -R postgres:postgres "$PGROOT"
    if [ ! -f "$DATA/PG_VERSION" ]; then
        as_postgres "$BIN/initdb" -D "$DATA" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 >/dev/null
    fi
    if ! as_postgres "$BIN/pg_ctl" -D "$DATA" status >/dev/null 2>&1; then
        as_postgres "$BIN/pg_ctl" -D "$DATA" -w -l "$PGROOT/server.log" \
            -o "-p $PGPORT -k $SOCK -c listen_addresses='' -c fsync=off -c synchronous_commit=off -c full_page_writes=off" start >/dev/null
    fi
    echo "host=$SOCK port=$PGPORT user=postgres dbname=postgres"
    ;;
stop)
    [ -f "$DATA/PG_VERSION" ] && as_postgres "$BIN/pg_ctl" -D "$DATA" -m fast stop >/dev/null 2>&1 || true
    ;;
*)
    echo "usage: $0 start|stop" >&2
    exit 2
    ;;
esac
