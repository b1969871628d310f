#!/usr/bin/env python3
"""Finds the sources that must compile alone in a unity build.

In a unity build (WINVQ_UNITY, WINVQ_UNITY_TESTS) the sources of a target
are compiled in batches of one translation unit each, so two sources that
define the same file-local name (an anonymous-namespace fixture, a static
helper, a constant) clash. This script reads the log of a build that kept
going past its errors, finds every failed batch, maps each error and the
notes that go with it ("previous definition", "candidate" ...) back to the
sources of the batch, and names the sources to compile alone: from each
group of clashing sources all but one, and a source whose error names no
other source of its batch (a name made ambiguous by a using-directive of
another source, say) itself.

Use, after adding or renaming sources, in a build folder configured with
-DWINVQ_UNITY=ON (and -DWINVQ_UNITY_TESTS=ON for the test programs):

    cmake --build build -j3 -- -k 0 2>&1 | tee unity.log
    python3 scripts/unity-collisions.py build unity.log           # report
    python3 scripts/unity-collisions.py build unity.log --apply   # and list

Run it before cmake configures the folder again: it reads the batches'
unity files to know which source is which.

--names also takes out every other source of the target that seems to
define a clashing name (pi, Fixture ...) at file scope, as a look at its
lines can tell: more sources alone, but fewer rounds.

--apply adds the sources to winvq_unity_alone (library sources) or
winvq_unity_tests_alone (test program sources) in cmake/WinVQUnity.cmake.
Taking a source out of a batch moves the later sources of its target into
other batches, which can bring new clashes to light: build again and repeat
until the build is green. An error the script cannot place in a batch is
printed as it is: that one is not a clash of names.
"""

import argparse
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(HERE)
UNITY_CMAKE = os.path.join(TOP, "cmake", "WinVQUnity.cmake")
LISTS = {"library": "winvq_unity_alone", "test": "winvq_unity_tests_alone"}

FAILED = re.compile(r"^FAILED: (\S+)")
UNITY_OBJECT = re.compile(r"(?:^|/)CMakeFiles/([^/]+)\.dir/Unity/(unity_\d+_cxx\.cxx)\.o$")
DIAGNOSTIC = re.compile(r"^([^\s:][^:]*):(\d+):(?:\d+:)? (error|note|warning): (.*)$")
INCLUDED = re.compile(r"^(?:In file included from|\s+from) ([^\s:][^:]*):(\d+)[,:]$")
INCLUDE_LINE = re.compile(r'^#include "([^"]+)"')


def read_batch(path):
    """The batch's sources by the line of the unity file that includes them."""
    by_line = {}
    with open(path, encoding="utf-8") as unity:
        for number, line in enumerate(unity, 1):
            match = INCLUDE_LINE.match(line)
            if match:
                by_line[number] = os.path.realpath(match.group(1))
    return by_line


def target_kinds(build):
    """'test' for the executables of the build, 'library' for the rest."""
    executables = set()
    with open(os.path.join(build, "build.ninja"), encoding="utf-8") as ninja:
        for line in ninja:
            match = re.match(r"^build \S+: CXX_EXECUTABLE_LINKER__(\S+?)_[A-Za-z]+ ", line)
            if match:
                executables.add(match.group(1))
    return executables


def failed_blocks(log_lines):
    """(object, output lines) for each failed build step."""
    block = None
    for line in log_lines:
        match = FAILED.match(line)
        if match:
            if block:
                yield block
            block = (match.group(1), [])
        elif block is not None:
            if re.match(r"^\[\d+/\d+\] ", line) or line.startswith("ninja: "):
                yield block
                block = None
            else:
                block[1].append(line)
    if block:
        yield block


def diagnostics(lines, unity_path, batch, build):
    """Each error with the batch sources it and its notes point into.

    A diagnostic's source is the file itself when it is one of the batch,
    else the batch source through which the unity file included it (GCC
    prints a chain of inclusions only when it differs from the last one).
    """
    unity_real = os.path.realpath(unity_path)
    sources = set(batch.values())
    context = []
    current = None
    for line in lines:
        match = INCLUDED.match(line)
        if match:
            if line.startswith("In file included from"):
                context = []
            context.append((os.path.realpath(os.path.join(build, match.group(1))), int(match.group(2))))
            continue
        match = DIAGNOSTIC.match(line)
        if not match:
            continue
        # Paths are relative to the build folder, where the compiler ran.
        path = os.path.realpath(os.path.join(build, match.group(1)))
        kind, text = match.group(3), match.group(4)
        owner = path if path in sources else None
        if owner is None:
            for including, number in context:
                if including == unity_real:
                    owner = batch.get(number)
        if kind == "error":
            if current:
                yield current
            current = {"text": f"{match.group(1)}:{match.group(2)}: {text}",
                       "source": owner, "others": set()}
        elif kind == "note" and current is not None and owner is not None:
            current["others"].add(owner)
    if current:
        yield current


def choose_alone(batch_order, errors):
    """Sources to take out of one batch so that no clash is left."""
    edges = set()
    alone = set()
    for error in errors:
        source = error["source"]
        if source is None:
            continue
        others = error["others"] - {source}
        if not others:
            alone.add(source)
        for other in others:
            edges.add(frozenset((source, other)))
    edges = {edge for edge in edges if not edge & alone}
    position = {source: index for index, source in enumerate(batch_order)}
    while edges:
        degree = {}
        for edge in edges:
            for source in edge:
                degree[source] = degree.get(source, 0) + 1
        # The source in most clashes goes; of equals, the later one.
        pick = max(degree, key=lambda s: (degree[s], position.get(s, -1)))
        alone.add(pick)
        edges = {edge for edge in edges if pick not in edge}
    return alone


CLASH = re.compile(r"(?:redefinition of|redeclaration of|conflicting declaration of|"
                   r"reference to|call of overloaded) ‘([^’]*)’")


def clashing_names(errors):
    """The file-local names the errors say are defined twice or ambiguous."""
    names = set()
    for error in errors:
        match = CLASH.search(error["text"])
        if match:
            found = re.findall(r"[A-Za-z_]\w*", re.sub(r"\(.*", "", match.group(1)))
            if found and not found[-1].startswith("__"):
                names.add(found[-1])
    return names


def defines_at_file_scope(path, name):
    """Whether a source defines <name> outside any function (by its lines
    at column 0: a class, a variable, a function), as far as a look can tell."""
    word = re.escape(name)
    patterns = [
        re.compile(r"^(?:class|struct|union|enum(?:\s+class)?|using|namespace)\s+" + word + r"\b(?!\s*;)"),
        re.compile(r"^(?!return\b)[A-Za-z_][\w:<>,\*& ]*[\s\*&]" + word + r"\s*(?:=|\(|\{|\[|;)"),
    ]
    try:
        with open(path, encoding="utf-8", errors="replace") as source:
            return any(p.match(line) for line in source for p in patterns)
    except OSError:
        return False


def target_sources(unity_path):
    """The batched sources of the unity file's target, in order."""
    folder = os.path.dirname(unity_path)
    files = [f for f in os.listdir(folder) if re.match(r"unity_\d+_cxx\.cxx$", f)]
    files.sort(key=lambda f: int(re.search(r"\d+", f).group(0)))
    order = []
    for name in files:
        batch = read_batch(os.path.join(folder, name))
        order += [batch[number] for number in sorted(batch)]
    return order


def apply(additions):
    with open(UNITY_CMAKE, encoding="utf-8") as cmake:
        text = cmake.read()
    for kind, paths in additions.items():
        if not paths:
            continue
        name = LISTS[kind]
        match = re.search(r"set\(" + name + r"\n(.*?)\)\n", text, re.S)
        if not match:
            sys.exit(f"{UNITY_CMAKE}: no set({name} ...) list")
        entries = {line.strip() for line in match.group(1).splitlines() if line.strip()}
        entries |= set(paths)
        body = "".join(f"  {entry}\n" for entry in sorted(entries))
        text = text[:match.start(1)] + body + text[match.end(1):]
    with open(UNITY_CMAKE, "w", encoding="utf-8") as cmake:
        cmake.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", help="the build folder")
    parser.add_argument("log", help="the build's output (cmake --build ... -- -k 0)")
    parser.add_argument("--apply", action="store_true",
                        help="add the sources to the lists in cmake/WinVQUnity.cmake")
    parser.add_argument("--names", action="store_true",
                        help="also take out every other source of the target that defines "
                             "a clashing name at file scope (fewer rounds, more sources alone)")
    args = parser.parse_args()

    build = os.path.realpath(args.build)
    executables = target_kinds(build)
    with open(args.log, encoding="utf-8", errors="replace") as log:
        lines = log.read().splitlines()

    additions = {"library": set(), "test": set()}
    unplaced = []
    for obj, output in failed_blocks(lines):
        match = UNITY_OBJECT.search(obj)
        if not match:
            unplaced.append((obj, output))
            continue
        unity_path = os.path.join(build, obj[:-len(".o")])
        if not os.path.exists(unity_path):
            unplaced.append((obj, output))
            continue
        batch = read_batch(unity_path)
        errors = list(diagnostics(output, unity_path, batch, build))
        if not errors or all(error["source"] is None for error in errors):
            unplaced.append((obj, output))
            continue
        order = [batch[number] for number in sorted(batch)]
        kind = "test" if match.group(1) in executables else "library"
        alone = choose_alone(order, errors)
        if args.names:
            for name in sorted(clashing_names(errors)):
                defining = [source for source in target_sources(unity_path)
                            if defines_at_file_scope(source, name)]
                alone |= set(defining[1:])
        for source in sorted(alone):
            relative = os.path.relpath(source, TOP)
            if relative not in additions[kind]:
                print(f"{LISTS[kind]}: {relative}  ({match.group(1)} {match.group(2)})")
            additions[kind].add(relative)

    for obj, output in unplaced:
        print(f"\nnot a clash in a unity batch: {obj}", file=sys.stderr)
        for line in output[:20]:
            print(f"  {line}", file=sys.stderr)

    if args.apply:
        apply(additions)
    count = sum(len(paths) for paths in additions.values())
    print(f"{count} source(s) to compile alone" + (" (added)" if args.apply and count else ""))
    return 1 if unplaced else 0


if __name__ == "__main__":
    sys.exit(main())
