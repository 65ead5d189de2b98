#!/usr/bin/env python3
"""Builds a message catalog file from catalog sources.

Usage: build_catalog.py OUTPUT LANGUAGE [LANGUAGE ...] -- SOURCE [SOURCE ...]

Each source is UTF-8 text: '#' comment lines, blank lines, one '@language N'
line, then 'CATEGORY ID TEXT' lines. The output holds the entries of the
named languages, grouped by language, and the build fails on a malformed
line or a key given two different texts in one language.
"""
import re
import sys

ENTRY = re.compile(r"^(\d+) (\d+) (.+)$")


def read_source(path):
    language = None
    entries = []
    with open(path, encoding="utf-8") as source:
        for number, line in enumerate(source, 1):
            line = line.rstrip("\r\n")
            if not line.strip() or line.startswith("#"):
                continue
            if line.startswith("@language "):
                language = int(line.split()[1])
                continue
            match = ENTRY.match(line)
            if language is None or not match:
                sys.exit(f"{path}:{number}: expected '@language N' first, then 'CATEGORY ID TEXT'")
            entries.append((int(match[1]), int(match[2]), match[3], f"{path}:{number}"))
    return language, entries


def main(argv):
    separator = argv.index("--")
    output, languages, sources = argv[1], [int(x) for x in argv[2:separator]], argv[separator + 1:]
    by_language = {language: {} for language in languages}
    for path in sorted(sources):
        language, entries = read_source(path)
        if language not in by_language:
            continue
        table = by_language[language]
        for category, ident, text, where in entries:
            # The catalog is shared by every deliverable, so two sources may
            # name the same key, but only with the same text.
            if (category, ident) in table and table[(category, ident)][0] != text:
                sys.exit(f"{where}: ({category}, {ident}) already given at {table[(category, ident)][1]}")
            table[(category, ident)] = (text, where)

    with open(output, "w", encoding="utf-8", newline="\n") as out:
        out.write("# Lumeshot message catalog, built from the catalog sources\n")
        for language in languages:
            out.write(f"@language {language}\n")
            for (category, ident), (text, _) in sorted(by_language[language].items()):
                out.write(f"{category} {ident} {text}\n")


if __name__ == "__main__":
    main(sys.argv)
