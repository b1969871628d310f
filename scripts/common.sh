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
