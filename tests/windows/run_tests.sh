#!/usr/bin/env bash
# Runs every Windows test under one wine session on the display that scripts/test-windows
# provides: the unit tests in parallel, the GUI tests one at a time (they move the focus),
# then the test of the package test's screen finder and the package test. Prints
# "N passed, N failed" last.
set -uo pipefail
cd "$(dirname "$0")/../.."
source scripts/windows-deps.sh
windows_deps_export
windows_deps_wine_session_start || exit 1
trap windows_deps_wine_session_stop EXIT

passed=0
failed=0
# Adds the counts of a ctest run from its summary line "N% tests passed, F tests failed out of T".
count_ctest() {
    local summary total bad
    summary="$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$1" | tail -n 1)"
    if [ -z "$summary" ]; then
        failed=$((failed + 1))  # ctest itself failed
        return
    fi
    bad="$(sed -E 's/.* ([0-9]+) tests? failed out of.*/\1/' <<< "$summary")"
    total="$(sed -E 's/.*failed out of ([0-9]+).*/\1/' <<< "$summary")"
    passed=$((passed + total - bad))
    failed=$((failed + bad))
}

log="$(mktemp)"
ctest --test-dir build-windows --output-on-failure -j 2 -LE gui 2>&1 | tee "$log"
count_ctest "$log"
ctest --test-dir build-windows --output-on-failure -L gui 2>&1 | tee "$log"
count_ctest "$log"
rm -f "$log"

# Adds the outcome of a command that is one test.
count_test() {
    if "$@"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
    fi
}

# The package test finds what it clicks in screenshots with tests/windows/editor_on_screen.py.
count_test python3 -m unittest tests/windows/editor_on_screen_test.py
count_test python3 tests/windows/package_test.py build-windows/music-data-editor-windows \
    build-windows/package-test-screenshots

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
