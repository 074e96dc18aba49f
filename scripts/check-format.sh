#!/usr/bin/env bash
# Fails naming every source file that clang-format (.clang-format) would change.
# With --fix it formats them instead.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h')
if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${files[@]}"
    exit 0
fi
if ! clang-format --dry-run --Werror "${files[@]}" 2> /tmp/tarvex-format.$$; then
    grep -E "^[^ ].*: (warning|error):" /tmp/tarvex-format.$$ | cut -d: -f1 | sort -u | sed 's/^/  not formatted: /'
    rm -f /tmp/tarvex-format.$$
    echo "check-format.sh: run scripts/check-format.sh --fix (clang-format $(clang-format --version | grep -o '[0-9][0-9.]*' | head -1))"
    exit 1
fi
rm -f /tmp/tarvex-format.$$
echo "check-format.sh: ${#files[@]} files formatted as .clang-format says"
