#!/usr/bin/env bash
# Builds everything with its tests and runs every test.
# WINVQ_BUILD_DIR (default build) and WINVQ_CMAKE_ARGS change the build.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/setup.sh" test
source "$here/common.sh"
dir="${WINVQ_BUILD_DIR:-$top/build}"
# Line tables only: test failures and sanitizer reports still name file and
# line, and the build takes half the time that full debug information costs.
# The libraries are compiled in unity batches, which cuts their compile
# time to about a quarter (see cmake/WinVQUnity.cmake).
# shellcheck disable=SC2086
configure "$dir" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" -DWINVQ_UNITY=ON ${WINVQ_CMAKE_ARGS:-}
cmake --build "$dir"
# Each GoogleTest suite is one CTest test (one process); the cases they ran
# are counted from CTest's log afterwards.
status=0
ctest --test-dir "$dir" -j"$(nproc)" --output-on-failure || status=$?
bash "$here/count-test-cases.sh" "$dir" || true
exit "$status"
