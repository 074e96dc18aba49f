#!/usr/bin/env bash
# Installs what is missing, builds, starts a private PostgreSQL server and runs
# every test on both engines (SQLite files and the PostgreSQL server).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/install-deps.sh
# Cheap checks first: every source file formatted as .clang-format says.
bash scripts/check-format.sh
bash scripts/build.sh
# A server of this run's own, removed afterwards.
export TARVEX_PG_ROOT=${TARVEX_PG_ROOT:-$(mktemp -d /tmp/tarvex-pg-test.XXXXXX)}
export TARVEX_PG_PORT=${TARVEX_PG_PORT:-55433}
TARVEX_TEST_PG=$(bash scripts/pg-server.sh start)
export TARVEX_TEST_PG
trap 'bash "$root/scripts/pg-server.sh" stop; rm -rf "$TARVEX_PG_ROOT"' EXIT
(cd build && ctest --output-on-failure --parallel "$(nproc)" "$@")
# A short fuzzing run of the workbook readers (about 50 s; skipped without clang).
bash scripts/fuzz.sh 25
# The core library and its tests again, with AddressSanitizer and UndefinedBehaviorSanitizer.
bash scripts/sanitize.sh
