#!/usr/bin/env bash
# Installs what is missing, builds and starts Tarvex on the embedded default
# database (build/bin/Data/tarv.db, created on first start).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
exec build/bin/tarvex "$@"
