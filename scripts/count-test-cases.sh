#!/usr/bin/env bash
# Counts the GoogleTest cases of the last CTest run in a build folder (each
# CTest test runs one suite of cases) from CTest's log.
set -euo pipefail
log="${1:?usage: count-test-cases.sh <build dir>}/Testing/Temporary/LastTest.log"
[[ -f "$log" ]] || { echo "no CTest log in $1"; exit 1; }
awk '
  /^\[  PASSED  \] [0-9]+ tests?\./  { passed += $4 }
  /^\[  SKIPPED \] [0-9]+ tests?,/   { skipped += $4 }
  /^\[  FAILED  \] [0-9]+ tests?,/   { failed += $4 }
  /^\[ RUN      \]/                  { started += 1 }
  END {
    printf "GoogleTest cases run: %d (%d passed, %d skipped, %d failed)\n",
           started, passed, skipped, failed
  }' "$log"
