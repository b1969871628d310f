#!/usr/bin/env bash
# Installs the Debian packages a job needs (scripts/packages.txt), only when
# one is missing. Usage: scripts/setup.sh test|run|ci
set -euo pipefail
job="${1:-test}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

missing=()
while read -r name jobs; do
  [[ -z "$name" || "$name" == \#* ]] && continue
  [[ " $jobs " == *" $job "* ]] || continue
  if ! dpkg -s "$name" >/dev/null 2>&1; then
    missing+=("$name")
  fi
done < "$here/packages.txt"

if ((${#missing[@]} == 0)); then
  exit 0
fi

install=(apt-get install -y --no-install-recommends "${missing[@]}")
echo "setup: installing ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  DEBIAN_FRONTEND=noninteractive apt-get update
  DEBIAN_FRONTEND=noninteractive "${install[@]}"
elif command -v sudo >/dev/null 2>&1; then
  sudo DEBIAN_FRONTEND=noninteractive apt-get update
  sudo DEBIAN_FRONTEND=noninteractive "${install[@]}"
else
  echo "setup: these packages are missing and there is no sudo; run as root:" >&2
  echo "  apt-get update && ${install[*]}" >&2
  exit 1
fi
