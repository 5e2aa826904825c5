#!/usr/bin/env bash
# Runs one Windows test program under wine for ctest: run_under_wine.sh WINE PROGRAM ARGS...
# Now and then wine fails to start a program at all: it ends within a few milliseconds with
# a failing status and without a byte of output. A test program that starts prints at least
# gtest's banner (or its list of tests) before any test code runs, so a failing run that
# printed nothing is wine's failure, not the test's: it is tried again, twice at most, and
# said so on standard error. Any run that printed something stands as it is.
set -u
wine="$1"
shift
output="$(mktemp)"
child=0
# ctest ends a test that runs too long with SIGTERM or SIGKILL to this script: pass it on.
trap '[ "$child" -ne 0 ] && kill "$child" 2> /dev/null; rm -f "$output"; exit 143' TERM INT
for attempt in 1 2 3; do
    "$wine" "$@" > "$output" 2>&1 &
    child=$!
    wait "$child"
    status=$?
    child=0
    if [ "$status" -eq 0 ] || [ -s "$output" ] || [ "$attempt" -eq 3 ]; then
        break
    fi
    echo "run_under_wine: wine ended with status $status before $1 printed anything (try $attempt); trying again" >&2
done
cat "$output"
rm -f "$output"
exit "$status"
