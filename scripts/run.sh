#!/usr/bin/env bash
# Builds the system and runs its main job: WinVQ on the simulated board.
#
# With a display (DISPLAY or WAYLAND_DISPLAY set, or WINVQ_DISPLAY=sdl) the
# program runs interactively in a window, with the user's own data folders.
#
# Headless (no display reachable, or WINVQ_DISPLAY=headless...), the demo
# session kept in scripts/demo-session runs in a fresh folder of the run
# build: the session's macro logs on, the application dialog shows, New
# C-scan opens a scan instance set up over the simulated board's test piece
# with automatic saving on, Go starts the scan, which stops by itself at
# its last cell, the scan end saves it, Save saves it again on drive C:,
# Close is answered "No", Load opens the saved C-scan file, a click on
# C-scan view 0, the acceptance threshold and the generated defect
# rectangles measure its flaw, Save CSV writes them, Close is answered "No",
# and a second Close ends the program. The script then prints where the
# snapshot of display 0 (snapshot.bmp) and the system log (syslog.txt) are,
# with the lines the run logged (among them the scan's "Changing C Scan
# state from" lines), and the files the session wrote (the scan files of
# the scan end and of Save, the CSV file, the screen images).
#
# Exits with the program's exit code.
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

program="$bin/WinVQ"
if [[ "$WINVQ_DISPLAY" == headless* ]]; then
  # The demo session in a folder of its own: program folder, drive C: with
  # the macro, data folders and the snapshot.
  run="$dir/runs/demo-$(date -u +%Y%m%d-%H%M%S)-$$"
  "$here/demo-session/prepare.sh" "$bin" "$run"
  source "$here/demo-session/environment.sh"
  program="$run/program/WinVQ"
  echo "run: demo session in $run (log on, show the application dialog, New C-scan set up, AutoSave on, Go, the scan stops at its end, Save, Close answered \"No\", Load, click in view 0, threshold, generated rectangles, Save CSV, Close answered \"No\", Close)"
fi

# The system log is syslog.txt in the program's data folder; this run's lines
# are what it adds.
data="${WINVQ_COMMON_APPDATA:-${XDG_DATA_HOME:-$HOME/.local/share}/winvq/common_appdata}"
log="$data/Zent Labs/Vortaq 2/syslog.txt"
before=0
[[ -f "$log" ]] && before=$(stat -c %s "$log")

echo "run: starting $program${*:+ $*} (display back end: $WINVQ_DISPLAY, simulated board seed $WINVQ_SIM_SEED)"
status=0
"$program" "$@" || status=$?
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
if [[ -n "${run:-}" ]]; then
  # What the demo session wrote: the scan files of the scan end and of
  # Save, the CSV file of the loaded scan's defect rectangles, the scan
  # end's picture and the images of the screen as windows and boxes hid the
  # main window.
  scans="$WINVQ_COMMON_DOCUMENTS/Zent Labs/Vortaq 2"
  list() {
    local what="$1" file
    shift
    for file in "$@"; do
      if [[ -f "$file" ]]; then
        echo "run: $what: $file"
      fi
    done
  }
  list "scan file" "$scans"/scan*.tif "$WINVQ_DRIVE_C/demo"/saved.*.tif
  list "CSV file" "$WINVQ_DRIVE_C/demo"/*.csv
  list "image" "$scans"/scan*.bmp "$WINVQ_DRIVE_C/demo"/saved.bmp "$run"/snapshot-*.bmp
fi
if [[ -n "${WINVQ_SNAPSHOT:-}" ]]; then
  if [[ -f "$WINVQ_SNAPSHOT" ]]; then
    echo "run: snapshot of display 0 at the end: $WINVQ_SNAPSHOT"
  else
    echo "run: no snapshot was written ($WINVQ_SNAPSHOT)"
  fi
fi
exit "$status"
