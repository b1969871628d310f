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

# prefer_clang: use clang for the builds that follow unless CC or CXX
# already names a compiler. clang compiles the tests about four times faster
# than GCC (five times with the sanitizers), most of all the GoogleTest-heavy
# test sources. A build folder keeps the compiler it was first configured
# with.
prefer_clang() {
  if [[ -z "${CC:-}" && -z "${CXX:-}" ]] && command -v clang >/dev/null 2>&1 \
     && command -v clang++ >/dev/null 2>&1; then
    export CC=clang CXX=clang++
  fi
}
