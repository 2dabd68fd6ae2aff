#!/usr/bin/env python3
"""Holds every #include "folder/..." of the sources to the level table in README.md.

The table is the one under "## Layout": each row names a level, one or more folders in
backticks and what they may include: level ranges ("0–2", "0"), folders in backticks,
"nothing of ours" or "everything". A file belongs to the row with the longest folder that
contains it; a folder may always include itself. A level range admits numbered levels only,
so testing libraries (level "test") are reachable only where a row names them.
Prints one line per violation and exits 1 when there is any.
"""
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent


def read_table():
    text = (ROOT / "README.md").read_text(encoding="utf-8")
    section = text.split("\n## Layout", 1)[1].split("\n## ", 1)[0]
    rows = {}
    for line in section.splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) < 4 or cells[0] in ("level", "") or set(cells[0]) <= set("-: "):
            continue
        level, folders, may = cells[0], re.findall(r"`([^`]+/)`", cells[1]), cells[-1]
        allowed_levels, allowed_folders, everything = set(), set(), False
        if "everything" in may:
            everything = True
        for a, b in re.findall(r"(\d+)\s*(?:[–-]\s*(\d+))?", re.sub(r"`[^`]*`", "", may)):
            allowed_levels.update(range(int(a), int(b or a) + 1))
        allowed_folders.update(re.findall(r"`([^`]+/)`", may))
        for folder in folders:
            rows[folder] = (level, allowed_levels, allowed_folders, everything)
    return rows


def owner(path, rows):
    best = None
    for folder in rows:
        if path.startswith(folder) and (best is None or len(folder) > len(best)):
            best = folder
    return best


def main():
    rows = read_table()
    if not rows:
        print("README.md: no level table under '## Layout'")
        return 1
    files = subprocess.run(["git", "ls-files", "*.cpp", "*.h"], cwd=ROOT, check=True,
                           capture_output=True, text=True).stdout.split()
    include = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
    problems = 0
    for name in files:
        mine = owner(name, rows)
        if mine is None:
            print(f"{name}: not in any folder of the level table in README.md")
            problems += 1
            continue
        level, levels, folders, everything = rows[mine]
        for number, line in enumerate((ROOT / name).read_text(encoding="utf-8").splitlines(), 1):
            m = include.match(line)
            if not m or "/" not in m.group(1):
                continue
            target = m.group(1)
            theirs = owner(target, rows)
            if theirs is None:
                print(f"{name}:{number}: includes \"{target}\", which is in no folder of the level table")
                problems += 1
                continue
            if everything or theirs == mine or theirs in folders:
                continue
            their_level = rows[theirs][0]
            if their_level.isdigit() and int(their_level) in levels:
                continue
            print(f"{name}:{number}: `{mine}` (level {level}) includes \"{target}\" of `{theirs}` "
                  f"(level {their_level}), which the level table in README.md does not allow")
            problems += 1
    if problems:
        print(f"check_includes: {problems} include(s) break the level table")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
