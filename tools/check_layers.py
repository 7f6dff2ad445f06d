#!/usr/bin/env python3
"""Holds the folder order: a source file includes only headers of its own folder and of the
folders listed for it below, and only core/ touches raw memory and string copies.

Usage: check_layers.py [root]   (default: the folder above this script's folder)
Prints each offending line as FILE:LINE: reason and exits 1 when there is any.
"""
import pathlib
import re
import sys

# folder -> folders it may include (its own folder is always allowed)
ALLOWED = {
    "core": set(),
    "wingui": {"core"},
    "media": {"core"},
    "catalog": {"core", "media", "wingui"},
    "net": {"core", "wingui"},
    "serving": {"core", "catalog", "net"},
    "pages": {"core", "net", "serving"},
    "httpfs": {"core", "media", "catalog", "net", "serving", "pages", "wingui"},
    "ftp": {"core", "catalog", "net", "serving", "wingui"},
    "cast": {"core", "media", "catalog", "net", "pages", "wingui"},
    "remote": {"core", "catalog", "net", "wingui"},
    "util": {"core", "net", "wingui"},
    "ui": {"core", "wingui", "media", "catalog", "net", "serving", "pages", "httpfs", "ftp", "cast",
           "remote", "util"},
    "cli": {"core", "media", "catalog", "net", "serving", "remote"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
# Raw copies into fixed buffers: outside core/ buffers go through its bounded helpers.
RAW_CALL = re.compile(r'\b(memcpy|strcpy|strcat|sprintf|wcscpy|wcscat|lstrcpy[AW]?|lstrcat[AW]?)\s*\(')
SOURCE_SUFFIXES = {".cpp", ".h", ".rc"}


def strip_comments_and_strings(line):
    line = re.sub(r'"(\\.|[^"\\])*"', '""', line)
    line = re.sub(r"'(\\.|[^'\\])*'", "''", line)
    return line.split("//", 1)[0]


def check_file(root, path):
    folder = path.relative_to(root).parts[0]
    allowed = ALLOWED[folder] | {folder}
    problems = []
    for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
        where = f"{path.relative_to(root)}:{number}"
        match = INCLUDE.match(line)
        if match:
            target = match.group(1).split("/", 1)
            if len(target) == 2 and target[0] in ALLOWED and target[0] not in allowed:
                problems.append(f"{where}: {folder}/ may not include {match.group(1)}")
            continue
        if folder != "core" and path.suffix != ".rc" and RAW_CALL.search(strip_comments_and_strings(line)):
            problems.append(f"{where}: raw {RAW_CALL.search(strip_comments_and_strings(line)).group(1)} "
                            "outside core/ (use the bounded helpers)")
    return problems


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    problems = []
    for folder in ALLOWED:
        base = root / folder
        if not base.is_dir():
            continue
        for path in sorted(base.rglob("*")):
            if path.suffix in SOURCE_SUFFIXES and path.is_file():
                problems.extend(check_file(root, path))
    for problem in problems:
        print(problem)
    if problems:
        print(f"layer check: {len(problems)} problem(s)")
        return 1
    print("layer check: every include follows the folder order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
