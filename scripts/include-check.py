#!/usr/bin/env python3
"""Compiles each entry of a compilation database alone, syntax only.

Usage: include-check.py <build dir> <jobs> [cache folder]

Called by include-check.sh, which says why. A test source that includes
<gtest/gtest.h> itself gets it from a precompiled header built once per set
of flags that clang checks a precompiled header against (optimisation,
position independence, language, the NDEBUG and GoogleTest macros). With a
cache folder, a source that passed before with the same command, the same
text and the same headers (as its dependency list named them) passes again
without being compiled.
"""
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

build_dir, jobs = sys.argv[1], int(sys.argv[2])
cache_dir = sys.argv[3] if len(sys.argv) > 3 and sys.argv[3] else None
entries = json.load(open(os.path.join(build_dir, "compile_commands.json")))
work_dir = os.path.join(build_dir, "include-check")
os.makedirs(work_dir, exist_ok=True)
if cache_dir:
    os.makedirs(cache_dir, exist_ok=True)

GTEST_INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]gtest/gtest\.h[>"]', re.M)


def base_command(entry):
    """The entry's command without launcher, output and dependency file."""
    words = shlex.split(entry["command"])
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
    return kept


def pch_flags(words, source):
    """The flags a precompiled header must share with the command."""
    flags = [words[0]]
    skip = False
    for word in words[1:]:
        if skip:
            skip = False
            continue
        if word in ("-isystem", "-include", "-iquote"):
            skip = True
            continue
        if word.startswith(("-I", "-W", "-D", "-U", "-isystem")) or word == source:
            if word in ("-DNDEBUG",) or word.startswith("-DGTEST_"):
                flags.append(word)
            continue
        flags.append(word)
    return flags


def digest(*parts):
    h = hashlib.sha256()
    for part in parts:
        h.update(part.encode() if isinstance(part, str) else part)
        h.update(b"\0")
    return h.hexdigest()


file_hashes = {}


def file_hash(path):
    if path not in file_hashes:
        try:
            with open(path, "rb") as f:
                file_hashes[path] = hashlib.sha256(f.read()).hexdigest()
        except OSError:
            file_hashes[path] = "missing"
    return file_hashes[path]


compiler_versions = {}


def compiler_version(compiler):
    if compiler not in compiler_versions:
        run = subprocess.run([compiler, "--version"], capture_output=True, text=True)
        compiler_versions[compiler] = run.stdout
    return compiler_versions[compiler]


pch_header = os.path.join(work_dir, "gtest-pch.h")
with open(pch_header, "w") as f:
    f.write("#include <gtest/gtest.h>\n")
pchs = {}


def precompiled_header(flags):
    """The precompiled GoogleTest header for these flags (built on first use)."""
    key = digest(*flags)
    if key not in pchs:
        path = os.path.join(work_dir, "gtest-%s.pch" % key[:16])
        run = subprocess.run(flags + ["-x", "c++-header", pch_header, "-o", path], capture_output=True, text=True)
        pchs[key] = path if run.returncode == 0 else None
    return pchs[key]


def parse_dependencies(text):
    text = text.replace("\\\n", " ")
    _, _, rest = text.partition(":")
    return [word.replace("\\ ", " ") for word in re.split(r"(?<!\\)\s+", rest.strip()) if word]


def check(entry, words, pch):
    source = entry["file"]
    command = words + ["-fsyntax-only"]
    if pch:
        command += ["-include-pch", pch]
    key = None
    if cache_dir:
        key = digest(compiler_version(words[0]), entry["directory"], *command)
        record_path = os.path.join(cache_dir, digest(key, source)[:40] + ".json")
        try:
            with open(record_path) as f:
                record = json.load(f)
            if record["key"] == key and all(file_hash(p) == h for p, h in record["files"].items()):
                return source, 0, "", True
        except (OSError, ValueError, KeyError):
            pass
    with tempfile.NamedTemporaryFile(suffix=".d", dir=work_dir, delete=False) as dep:
        dep_path = dep.name
    try:
        run = subprocess.run(command + ["-MD", "-MF", dep_path], cwd=entry["directory"], capture_output=True,
                             text=True)
        if run.returncode == 0 and cache_dir:
            with open(dep_path) as f:
                deps = parse_dependencies(f.read())
            files = {}
            for dep_file in deps:
                full = os.path.normpath(os.path.join(entry["directory"], dep_file))
                if not full.endswith(".pch"):
                    # Hashed afresh: a header may have changed during the run.
                    with open(full, "rb") as f:
                        files[full] = hashlib.sha256(f.read()).hexdigest()
            files[os.path.normpath(source)] = file_hash(os.path.normpath(source))
            with open(record_path + ".tmp", "w") as f:
                json.dump({"key": key, "files": files}, f)
            os.replace(record_path + ".tmp", record_path)
        return source, run.returncode, run.stdout + run.stderr, False
    finally:
        os.unlink(dep_path)


work = []
for entry in entries:
    words = base_command(entry)
    pch = None
    source = entry["file"]
    if any(w.startswith("-DGTEST_") for w in words) and source.endswith((".cpp", ".cc", ".cxx")):
        try:
            with open(source, errors="replace") as f:
                includes_gtest = GTEST_INCLUDE.search(f.read()) is not None
        except OSError:
            includes_gtest = False
        if includes_gtest:
            pch = precompiled_header(pch_flags(words, source))
    work.append((entry, words, pch))

failed = []
reused = 0
with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
    for source, status, output, cached in pool.map(lambda w: check(*w), work):
        reused += 1 if cached else 0
        if status != 0:
            failed.append(source)
            sys.stdout.write(output)
print("include check: %d sources compiled alone (%d unchanged since they passed), %d failed"
      % (len(entries), reused, len(failed)))
for source in failed:
    print("  " + source)
sys.exit(1 if failed else 0)
