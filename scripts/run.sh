#!/usr/bin/env bash
# Builds the system and runs its main job: WinVQ on the simulated board, in a
# window when a display is there and headless otherwise.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/setup.sh" run
source "$here/common.sh"
dir="${WINVQ_BUILD_DIR:-$top/build-run}"
configure "$dir" -DCMAKE_BUILD_TYPE=Release -DWINVQ_TESTS=OFF
cmake --build "$dir"
bin="$dir/bin"

if [[ -x "$bin/WinVQ" ]]; then
  if [[ -z "${WINVQ_DISPLAY:-}" ]]; then
    if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then export WINVQ_DISPLAY=sdl; else export WINVQ_DISPLAY=headless; fi
  fi
  exec "$bin/WinVQ" "$@"
fi

echo "WinVQ: the main program is not built yet; nothing can be run."
echo "Built so far in $bin:"
found=0
for f in "$bin"/*; do
  [[ -f "$f" ]] || continue
  echo "  $(basename "$f")"
  found=1
done
((found)) || echo "  (nothing)"
if [[ -x "$bin/enctool" ]]; then
  echo
  "$bin/enctool" -help || true
fi
exit 1
