#!/usr/bin/env python3
"""Checks that no source of a level includes a level it may not:

    include_levels.py [<source root>]

The levels and what each may include come from the table in src/README.md,
in its order: a row whose last column says "the above" may include every
level of the rows before it; each level named there (`image/`) brings that
level and whatever it may include. A file of src/<level>/ or of its tests,
tests/<level>/, may include its own level and those; files directly in src/
(main.cpp) and the tests' other folders (support/) may include any. Every
folder of src/ must be a level of the table. Prints each include that breaks
the rule as file:line and exits with 1 when there is one.
"""
import os
import re
import sys

ROW = re.compile(r"^\| `([a-z]+)/` \|.*\| ([^|]*) \|\s*$")
NAMED = re.compile(r"`([a-z]+)/`")
INCLUDE = re.compile(r'^\s*#\s*include\s*["<]([a-z]+)/')
SOURCES = (".h", ".cpp")


def levels(readme):
    """Each level of the table, in its order, with the set of levels it may include."""
    below = {}
    for line in readme.splitlines():
        row = ROW.match(line)
        if not row:
            continue
        level, may_include = row.groups()
        allowed = set(below) if "the above" in may_include else set()
        for named in NAMED.findall(may_include):
            if named not in below:
                raise ValueError(f"src/README.md: {level}/ may include {named}/, which is no level before it")
            allowed |= {named} | below[named]
        below[level] = allowed
    if len(below) < 2:
        raise ValueError("src/README.md has no table of levels")
    return below


def violations(root):
    """Every include in root/src and root/tests that goes against the levels of root/src/README.md."""
    with open(os.path.join(root, "src", "README.md"), encoding="utf-8") as readme:
        below = levels(readme.read())
    found = []
    for tree in ("src", "tests"):
        for level in sorted(os.listdir(os.path.join(root, tree))):
            folder = os.path.join(root, tree, level)
            if not os.path.isdir(folder) or (tree == "tests" and level not in below):
                continue
            if level not in below:
                found.append(f"src/{level}/ is no level of the table in src/README.md")
                continue
            for parent, _, files in sorted(os.walk(folder)):
                for name in sorted(files):
                    if name.endswith(SOURCES):
                        found += file_violations(os.path.join(parent, name), root, level, below)
    return found


def file_violations(path, root, level, below):
    found = []
    with open(path, encoding="utf-8") as source:
        for number, line in enumerate(source, 1):
            include = INCLUDE.match(line)
            if not include:
                continue
            target = include.group(1)
            if target == level or target not in below or target in below[level]:
                continue
            may = ", ".join(f"{other}/" for other in below if other in below[level]) or "no other level"
            where = "a level after it" if list(below).index(target) > list(below).index(level) else "not below it"
            found.append(f"{os.path.relpath(path, root)}:{number}: {level}/ includes {target}/ ({where});"
                         f" {level}/ may include {may}")
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    found = violations(root)
    for violation in found:
        print(violation, file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
