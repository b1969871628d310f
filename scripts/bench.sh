#!/usr/bin/env bash
# Builds the benchmarks in Release in a build folder of their own and runs
# them. Optional comparison libraries (Eigen, Embree, nanoflann) are used
# when installed; a benchmark without its reference says so and skips it.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/setup.sh" bench
source "$here/common.sh"
dir="${WINVQ_BUILD_DIR:-$top/build-bench}"
configure "$dir" -DCMAKE_BUILD_TYPE=Release -DWINVQ_BENCH=ON -DWINVQ_TESTS=OFF
cmake --build "$dir"
for program in "$dir"/bin/*Benchmark "$dir"/bin/bench_*; do
  [[ -x "$program" ]] || continue
  echo "=== $(basename "$program")"
  "$program" "$@"
done
