#!/usr/bin/env bash
# A short fuzzing run of the workbook readers (tests/fuzz), seeded with the
# committed corpus: SECONDS_EACH seconds per target (default 25). New inputs go
# to a temporary folder; a crash, leak or hang is kept under build/fuzz-failures
# and fails the run. Does nothing when the build has no fuzzing targets (no
# clang++ with libFuzzer).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-25}
bin=$root/build/tests/fuzz/clang
[ -x "$bin/fuzz_workbook" ] || bin=$root/build/tests/fuzz
if [ ! -x "$bin/fuzz_workbook" ] || [ ! -x "$bin/fuzz_sheetframes" ]; then
    echo "fuzz.sh: no fuzzing targets in build/ (no clang++ with libFuzzer), skipped"
    exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=$root/build/fuzz-failures
mkdir -p "$failures"
status=0
for target in workbook sheetframes; do
    seeds=$root/tests/fuzz/corpus/$target
    [ "$target" = sheetframes ] && seeds=$root/tests/fuzz/corpus/frames
    mkdir -p "$work/$target"
    echo "fuzz.sh: fuzz_$target for ${seconds}s"
    if ! (cd "$work" && TARVEX_SHEETREADER=$root/build/bin/tarvex-sheetreader \
        "$bin/fuzz_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
        -artifact_prefix="$failures/$target-" -print_final_stats=1 \
        "$work/$target" "$seeds" > "$work/$target.log" 2>&1); then
        tail -n 60 "$work/$target.log"
        echo "fuzz.sh: fuzz_$target failed; the input is in $failures"
        status=1
    else
        grep -E "^stat::number_of_executed_units|^Done" "$work/$target.log" || true
    fi
done
exit $status
