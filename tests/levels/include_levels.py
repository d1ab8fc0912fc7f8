#!/usr/bin/env python3
"""Checks that no source of a level includes a level it may not:

    include_levels.py [<source root>]

The levels and what each may include come from the table in src/README.md,
in its order: a row whose last column says "the above" may include every
level of the rows before it; each level named there (`image/`) brings that
level and whatever it may include. A file of src/<level>/ or of its tests,
tests/<level>/, may include its own level and those; files directly in src/
(main.cpp) and the tests' other folders (support/) may include any. Every
folder of src/ must be a level of the table. The headers named in the
README's sentence "Only `forms/` includes …: `<QAction>`, …." are included
by that level alone. Prints each include that breaks a rule as file:line and
exits with 1 when there is one.
"""
import os
import re
import sys

ROW = re.compile(r"^\| `([a-z]+)/` \|.*\| ([^|]*) \|\s*$")
NAMED = re.compile(r"`([a-z]+)/`")
INCLUDE = re.compile(r'^\s*#\s*include\s*["<]([a-z]+)/')
SYSTEM_INCLUDE = re.compile(r"^\s*#\s*include\s*<(\w+)>")
ONLY = re.compile(r"Only `([a-z]+)/` includes ([^.]*)\.")
HEADER = re.compile(r"`<(\w+)>`")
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


class Rules:
    """What src/README.md lets the files of each level include."""

    def __init__(self, readme):
        self.below = levels(readme)
        only = ONLY.search(readme.replace("\n", " "))
        self.owner = only.group(1) if only else None
        self.reserved = set(HEADER.findall(only.group(2))) if only else set()

    def refusal(self, level, line):
        """Why a file of level may not have line; None when it may."""
        header = SYSTEM_INCLUDE.match(line)
        if header and header.group(1) in self.reserved and level != self.owner:
            return f"{level}/ includes <{header.group(1)}>, which only {self.owner}/ may include"
        include = INCLUDE.match(line)
        target = include.group(1) if include else level
        if target == level or target not in self.below or target in self.below[level]:
            return None
        order = list(self.below)
        where = "a level after it" if order.index(target) > order.index(level) else "not below it"
        may = ", ".join(f"{other}/" for other in order if other in self.below[level]) or "no other level"
        return f"{level}/ includes {target}/ ({where}); {level}/ may include {may}"


def violations(root):
    """Every include in root/src and root/tests that goes against the rules of root/src/README.md."""
    with open(os.path.join(root, "src", "README.md"), encoding="utf-8") as readme:
        rules = Rules(readme.read())
    found = []
    for tree in ("src", "tests"):
        for level in sorted(os.listdir(os.path.join(root, tree))):
            folder = os.path.join(root, tree, level)
            if not os.path.isdir(folder) or (tree == "tests" and level not in rules.below):
                continue
            if level not in rules.below:
                found.append(f"src/{level}/ is no level of the table in src/README.md")
                continue
            for parent, _, files in sorted(os.walk(folder)):
                for name in sorted(files):
                    if name.endswith(SOURCES):
                        found += file_violations(os.path.join(parent, name), root, level, rules)
    return found


def file_violations(path, root, level, rules):
    found = []
    with open(path, encoding="utf-8") as source:
        for number, line in enumerate(source, 1):
            refusal = rules.refusal(level, line)
            if refusal:
                found.append(f"{os.path.relpath(path, root)}:{number}: {refusal}")
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    found = violations(root)
    for violation in found:
        print(violation, file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
