#!/usr/bin/env bash
# Builds the core library, tarvex-cli and the tests that need no window with
# AddressSanitizer and UndefinedBehaviorSanitizer into build-sanitize/, and runs
# those tests on both engines (TARVEX_TEST_PG names the server, as for
# scripts/test.sh, which calls this after the other tests).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build-sanitize/build.ninja ]; then
    # -O1 keeps the build and the runs quick; the sanitizers need no more.
    cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
        -DTARVEX_SANITIZE=ON -DTARVEX_CORE_ONLY=ON
fi
cmake --build build-sanitize --parallel "$(nproc)"
# Leaks of the libraries' own (Qt's and the drivers' statics) are not ours to fix here.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd build-sanitize
ctest --output-on-failure --parallel "$(nproc)" "$@"
