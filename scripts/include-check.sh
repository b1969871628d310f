#!/usr/bin/env bash
# Compiles every library source on its own, syntax only, warnings as
# errors. The checking trees compile sources in unity batches, where a
# source that lacks an #include still compiles when a source before it in
# its batch brought the header in; the README's own builds go file by file
# and would then fail. No code is generated, so this costs about a fifth
# of building those sources one by one.
# Usage: scripts/include-check.sh [build dir] (default build-includes);
# CXX chooses the compiler (default clang++ when installed).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/common.sh"
dir="${1:-$top/build-includes}"
if [[ -z "${CXX:-}" ]] && command -v clang++ >/dev/null 2>&1; then
  export CC=clang CXX=clang++
fi
configure "$dir" -DWINVQ_TESTS=OFF -DWINVQ_UNITY=OFF -DWINVQ_WERROR=ON >/dev/null
python3 - "$dir/compile_commands.json" "$(nproc)" <<'EOF'
import concurrent.futures, json, shlex, subprocess, sys

entries = json.load(open(sys.argv[1]))


def check(entry):
    words = shlex.split(entry["command"])
    # Drop the launcher (ccache), the output and the object's dependency
    # file: nothing is written.
    if words[0].endswith("ccache"):
        words = words[1:]
    kept = []
    skip = False
    for word in words:
        if skip:
            skip = False
            continue
        if word in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if word in ("-c", "-MD", "-MMD"):
            continue
        kept.append(word)
    run = subprocess.run(kept + ["-fsyntax-only"], cwd=entry["directory"],
                         capture_output=True, text=True)
    return entry["file"], run.returncode, run.stdout + run.stderr


failed = []
with concurrent.futures.ThreadPoolExecutor(int(sys.argv[2])) as pool:
    for source, status, output in pool.map(check, entries):
        if status != 0:
            failed.append(source)
            sys.stdout.write(output)
print("include check: %d sources compiled alone, %d failed" % (len(entries), len(failed)))
for source in failed:
    print("  " + source)
sys.exit(1 if failed else 0)
EOF
