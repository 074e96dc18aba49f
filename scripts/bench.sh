#!/usr/bin/env bash
# Runs tarvex-bench on both engines (README, Benchmarks):
#   scripts/bench.sh [tarvex-bench options, e.g. --runs 15 --export-runs 3]
# Installs what the build and the comparison need (LibreOffice Calc and
# poppler-utils, which the tests do not need), builds tarvex-cli and
# tarvex-bench, generates the demo databases once (a SQLite file and a
# database on the test server of scripts/pg-server.sh) and measures copies of
# them, so the demo databases stay as generated; opening a copy upgrades it to
# this build's schema (tables, columns, indexes and views).
# Environment: INSTRUMENTS (default 100000), BENCH_DIR (default /tmp/tarvex-bench),
# BENCH_ENGINES ("sqlite pg"), BENCH_WAIT_LOAD (e.g. 2: first wait up to
# BENCH_WAIT_MAX seconds, default 1200, for the 1-minute load average to drop below it).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

INSTRUMENTS=${INSTRUMENTS:-100000}
BENCH_DIR=${BENCH_DIR:-/tmp/tarvex-bench}
ENGINES=${BENCH_ENGINES:-sqlite pg}
PG_DB=tarvex_bench_${INSTRUMENTS}
PG_RUN=${PG_DB}_run

# ---- packages ----
if [ "$(id -u)" = 0 ]; then
    bash scripts/install-deps.sh
    extra=()
    command -v soffice >/dev/null 2>&1 || extra+=(libreoffice-calc-nogui)
    command -v pdftoppm >/dev/null 2>&1 || extra+=(poppler-utils)
    if [ ${#extra[@]} -gt 0 ]; then
        echo "Installing: ${extra[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        apt-get install -y -qq --no-install-recommends "${extra[@]}"
    fi
else
    echo "not root: packages are not installed (the LibreOffice comparison is skipped without soffice)" >&2
fi

# ---- build ----
if [ ! -f build/build.ninja ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build build --target tarvex-cli tarvex-bench
CLI=$ROOT/build/bin/tarvex-cli
BENCH=$ROOT/build/bin/tarvex-bench

mkdir -p "$BENCH_DIR"

wait_quiet() {
    [ -n "${BENCH_WAIT_LOAD:-}" ] || return 0
    local waited=0 max=${BENCH_WAIT_MAX:-1200} load
    while :; do
        load=$(cut -d' ' -f1 /proc/loadavg)
        if awk -v l="$load" -v m="$BENCH_WAIT_LOAD" 'BEGIN { exit !(l < m) }'; then
            return 0
        fi
        if [ "$waited" -ge "$max" ]; then
            echo "load average still $load after ${max} s: measuring anyway" >&2
            return 0
        fi
        sleep 30
        waited=$((waited + 30))
    done
}

# ---- SQLite ----
if [[ " $ENGINES " == *" sqlite "* ]]; then
    demo=$BENCH_DIR/demo-$INSTRUMENTS.db
    if [ ! -f "$demo" ]; then
        echo "generating $demo ($INSTRUMENTS instruments)"
        rm -f "$demo.part"
        "$CLI" demo --sqlite "$demo.part" --instruments "$INSTRUMENTS"
        mv "$demo.part" "$demo"
    fi
    cp "$demo" "$BENCH_DIR/run.db"
    wait_quiet
    "$BENCH" --sqlite "$BENCH_DIR/run.db" "$@"
    rm -f "$BENCH_DIR/run.db"
    echo
fi

# ---- PostgreSQL ----
if [[ " $ENGINES " == *" pg "* ]]; then
    server=$(bash scripts/pg-server.sh start)
    PG=${server% dbname=*}
    psql_admin() { PGOPTIONS=--client-min-messages=warning psql "$PG dbname=postgres" -v ON_ERROR_STOP=1 -qAt "$@"; }
    if [ -z "$(psql_admin -c "SELECT 1 FROM pg_database WHERE datname = '$PG_DB'")" ]; then
        echo "generating PostgreSQL database $PG_DB ($INSTRUMENTS instruments)"
        psql_admin -c "CREATE DATABASE $PG_DB TEMPLATE template0 ENCODING 'UTF8'"
        if ! "$CLI" demo --pg "$PG dbname=$PG_DB" --instruments "$INSTRUMENTS"; then
            psql_admin -c "DROP DATABASE $PG_DB"
            exit 1
        fi
    fi
    psql_admin -c "DROP DATABASE IF EXISTS $PG_RUN"
    psql_admin -c "CREATE DATABASE $PG_RUN TEMPLATE $PG_DB"
    wait_quiet
    "$BENCH" --pg "$PG dbname=$PG_RUN" "$@"
    psql_admin -c "DROP DATABASE $PG_RUN"
fi
