#!/usr/bin/env bash
# Builds everything with its tests and runs every test.
# WINVQ_BUILD_DIR (default build) and WINVQ_CMAKE_ARGS change the build.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/setup.sh" test
source "$here/common.sh"
dir="${WINVQ_BUILD_DIR:-$top/build}"
# shellcheck disable=SC2086
configure "$dir" ${WINVQ_CMAKE_ARGS:-}
cmake --build "$dir"
ctest --test-dir "$dir" -j"$(nproc)" --output-on-failure
