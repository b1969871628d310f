#!/usr/bin/env bash
# Compiles every source of the tree on its own (libraries, programs, test
# programs), syntax only, warnings as errors. The checking trees compile
# sources in unity batches, where a source that lacks an #include still
# compiles when a source before it in its batch brought the header in; a
# plain file-by-file build (`cmake -S . -B build`) would then fail.
#
# No code is generated. A test source that includes GoogleTest itself gets
# GoogleTest from a precompiled header (one per set of flags that matter to
# it), which halves its cost and hides nothing: the header is the same one
# it includes. A source whose text and every header it read are unchanged
# since it last passed with the same command is not compiled again: the
# results are kept in WINVQ_INCLUDE_CHECK_CACHE (default
# ~/.cache/winvq-include-check), like the compiler cache; CCACHE_DISABLE=1
# turns that off too.
# Usage: scripts/include-check.sh [build dir] (default build-includes);
# CXX chooses the compiler (default clang++ when installed).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/common.sh"
dir="${1:-$top/build-includes}"
if [[ -z "${CXX:-}" ]] && command -v clang++ >/dev/null 2>&1; then
  export CC=clang CXX=clang++
fi
configure "$dir" -DWINVQ_TESTS=ON -DWINVQ_UNITY=OFF -DWINVQ_WERROR=ON >/dev/null
cache="${WINVQ_INCLUDE_CHECK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/winvq-include-check}"
if [[ "${CCACHE_DISABLE:-0}" == "1" ]]; then
  cache=""
fi
python3 "$here/include-check.py" "$dir" "$(nproc)" "$cache"
