#!/usr/bin/env bash
# Prepares a fresh folder for one run of the demo session:
#   prepare.sh <program folder> <run folder>
# <run folder>/program: the program folder's files linked (hard links where
#   the file system allows, else copies), with its own system INI file: the
#   session's keys (session.ini) in front of the product's, scrambled again;
# <run folder>/drive_c/demo/session.mac: the macro the session plays;
# <run folder>/common_appdata, common_documents, user_appdata, xdg_data: the
#   data folders the run's environment points at (see environment.sh).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
bin="$(cd "$1" && pwd)"
run="$2"
password="Wv7q.Ini"

if [[ -e "$run" ]]; then
  echo "prepare: $run exists already; a run needs a fresh folder" >&2
  exit 1
fi
mkdir -p "$run"
run="$(cd "$run" && pwd)"
cp -al "$bin" "$run/program" 2>/dev/null || cp -a "$bin" "$run/program"

# The program folder's own system INI file: a new file, never written
# through the link to the build's.
ini="$run/program/ini_files/WinVQSystem.eini"
plain="$run/WinVQSystem.ini"
rm -f "$ini"
"$bin/enctool" "$bin/ini_files/WinVQSystem.eini" "$run/product.ini" "$password" >/dev/null
cat "$here/session.ini" "$run/product.ini" > "$plain"
"$bin/enctool" "$plain" "$ini" "$password" >/dev/null
rm -f "$run/product.ini"
# The logon file may be rewritten by the run (a password stored hashed):
# a copy of its own.
logons="$run/program/ini_files/WinVQLogons.eini"
cp --remove-destination "$bin/ini_files/WinVQLogons.eini" "$logons"

mkdir -p "$run/drive_c/demo" "$run/common_appdata" "$run/common_documents" "$run/user_appdata" "$run/xdg_data"
cp "$here/session.mac" "$run/drive_c/demo/session.mac"
