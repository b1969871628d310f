#!/usr/bin/env bash
# Builds everything with its tests and runs every test.
# WINVQ_BUILD_DIR (default build) and WINVQ_CMAKE_ARGS change the build.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/setup.sh" test
source "$here/common.sh"
dir="${WINVQ_BUILD_DIR:-$top/build}"
# shellcheck disable=SC2086
configure_tests "$dir" ${WINVQ_CMAKE_ARGS:-}
cmake --build "$dir"
# Each GoogleTest suite is one CTest test (one process); the cases they ran
# are counted from CTest's log afterwards. A tree that also builds the
# benchmarks has a smoke run of each (label bench); CI runs those in a stage
# of their own, so they are left out here.
# Most of the run's time is suites waiting on clocks (the program's
# macros, timers, screens painting) with the processors idle: three suites
# a processor keep them busy. Suites that compute run under `nice` beside
# the timed ones (see cmake/WinVQTestSuites.cmake); at most 16 at once, as
# each can take hundreds of megabytes under the sanitizers.
jobs=$(($(nproc) * 3))
if ((jobs > 16)); then jobs=16; fi
status=0
ctest --test-dir "$dir" -j"$jobs" -LE '^bench$' --output-on-failure || status=$?
# The cases of the whole run, counted before any second run replaces the log.
bash "$here/count-test-cases.sh" "$dir" || true
# The suites labelled "timed" run the built program with a macro that acts
# at fixed times; on a loaded machine a step can land after the image that
# checks it. When only such suites failed, they run once more, one at a
# time, and that run decides (the first run's failures stay in the log
# above). Any other failure fails the run at once.
failed_log="$dir/Testing/Temporary/LastTestsFailed.log"
if ((status != 0)) && [[ -s "$failed_log" ]]; then
  timed="$(ctest --test-dir "$dir" -N -L timed | sed -n 's/^ *Test *#[0-9]*: //p')"
  rerun=()
  while IFS= read -r line; do
    name="${line#*:}"
    if grep -qxF -- "$name" <<<"$timed"; then
      rerun+=("${name//./\\.}")
    else
      rerun=()
      break
    fi
  done <"$failed_log"
  if ((${#rerun[@]} > 0)); then
    regex="^($(IFS='|'; echo "${rerun[*]}"))\$"
    echo "test: only timed suites failed; running them once more: ${rerun[*]}"
    status=0
    ctest --test-dir "$dir" -R "$regex" --output-on-failure || status=$?
  fi
fi
exit "$status"
