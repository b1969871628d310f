# Shared by the job scripts: ccache set-up and the CMake configure step.
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="$top"
  export CCACHE_NOHASHDIR=1
fi

# configure <build dir> [cmake arguments...]
configure() {
  local dir="$1"
  shift
  cmake -S "$top" -B "$dir" -G Ninja "$@"
}

# configure_tests <build dir> [cmake arguments...]: the test command's tree.
# Line tables only: test failures and sanitizer reports still name file and
# line, and the build takes half the time that full debug information costs.
# The libraries and the test programs are compiled in unity batches, which
# cuts their compile time (see cmake/WinVQUnity.cmake).
configure_tests() {
  local dir="$1"
  shift
  configure "$dir" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" -DWINVQ_UNITY=ON -DWINVQ_UNITY_TESTS=ON "$@"
}
