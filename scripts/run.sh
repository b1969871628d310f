#!/usr/bin/env bash
# Builds the system and runs its main job: WinVQ on the simulated board, in a
# window when a display is there and headless otherwise. Prints what it did:
# the program started, the display back end, the exit code and the lines the
# run added to the system log. Exits with the program's exit code.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/setup.sh" run
source "$here/common.sh"
dir="${WINVQ_BUILD_DIR:-$top/build-run}"
configure "$dir" -DCMAKE_BUILD_TYPE=Release -DWINVQ_TESTS=OFF
cmake --build "$dir"
bin="$dir/bin"

if [[ ! -x "$bin/WinVQ" ]]; then
  echo "run: $bin/WinVQ was not built" >&2
  exit 1
fi

# The simulated board is the only board here; a fixed seed makes the run
# repeatable.
export WINVQ_SIM_SEED="${WINVQ_SIM_SEED:-1}"
if [[ -z "${WINVQ_DISPLAY:-}" ]]; then
  if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
    export WINVQ_DISPLAY=sdl
  else
    export WINVQ_DISPLAY=headless
    echo "run: no display is reachable (DISPLAY and WAYLAND_DISPLAY are unset): WinVQ runs headless, without a window"
  fi
fi

# The system log is syslog.txt in the program's data folder; this run's lines
# are what it adds.
data="${WINVQ_COMMON_APPDATA:-${XDG_DATA_HOME:-$HOME/.local/share}/winvq/common_appdata}"
log="$data/Zent Labs/Vortaq 2/syslog.txt"
before=0
[[ -f "$log" ]] && before=$(stat -c %s "$log")

echo "run: starting $bin/WinVQ${*:+ $*} (display back end: $WINVQ_DISPLAY, simulated board seed $WINVQ_SIM_SEED)"
status=0
"$bin/WinVQ" "$@" || status=$?
echo "run: WinVQ exited with code $status"

if [[ -f "$log" ]]; then
  after=$(stat -c %s "$log")
  # A log that outgrew its limit was started afresh by this run.
  ((after < before)) && before=0
  echo "run: system log lines of this run ($log):"
  tail -c +"$((before + 1))" "$log" | tr -d '\r' | sed '/^$/d; s/^/  /'
else
  echo "run: the run wrote no system log ($log)"
fi
exit "$status"
