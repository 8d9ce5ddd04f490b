#!/usr/bin/python3
"""Generate framework/platform/case_tables.inc from the Unicode character database.

Usage:
    tools/gen_case_tables.py [UCD_DIR] [OUTPUT]

UCD_DIR  directory holding UnicodeData.txt and DerivedAge.txt
         (default: /usr/share/unicode, as installed by Debian's unicode-data package)
OUTPUT   file to write (default: framework/platform/case_tables.inc, relative to
         the repository root that contains this script)

The tables hold the simple case mappings of Unicode 5.1 for the Basic
Multilingual Plane; "A"-"Z" <-> "a"-"z" are handled in code, not here.

  kUpperToLowerPairs: (cp, lower) for every cp with 0xBF < cp <= 0xFFFF whose
      Simple_Lowercase_Mapping is a different BMP code point.
  kLowerToUpperPairs: (cp, upper) for every cp with 0xB4 < cp <= 0xFFFF whose
      Simple_Uppercase_Mapping is a different BMP code point.

A pair is kept only when both code points were assigned in Unicode 5.1 or
earlier (DerivedAge.txt). Only the source code point is bounded below; the
target may lie anywhere in the BMP (e.g. U+00FF -> U+0178, U+0130 -> U+0069).
Titlecase letters take part like any other code point with a mapping.
The pair counts are checked so that a different database is noticed.
"""

import os
import sys

EXPECTED_UPPER_TO_LOWER = 957
EXPECTED_LOWER_TO_UPPER = 965
MAX_AGE = (5, 1)
PAIRS_PER_LINE = 4


def fail(message):
    sys.stderr.write("gen_case_tables.py: error: %s\n" % message)
    sys.exit(1)


def read_ages(path):
    """Return a list of (first, last, (major, minor)) ranges."""
    ranges = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            cps, age = [x.strip() for x in line.split(";")[:2]]
            if ".." in cps:
                first, last = [int(x, 16) for x in cps.split("..")]
            else:
                first = last = int(cps, 16)
            major, minor = age.split(".")[:2]
            ranges.append((first, last, (int(major), int(minor))))
    return ranges


def assigned_by(ranges, max_age):
    assigned = set()
    for first, last, age in ranges:
        if age <= max_age and first <= 0xFFFF:
            assigned.update(range(first, min(last, 0xFFFF) + 1))
    return assigned


def read_mappings(path):
    """Return {cp: (upper, lower)} for BMP code points, expanding ranges."""
    mappings = {}
    range_start = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split(";")
            if len(fields) < 15:
                continue
            cp = int(fields[0], 16)
            name = fields[1]
            upper = int(fields[12], 16) if fields[12] else None
            lower = int(fields[13], 16) if fields[13] else None
            if name.endswith(", First>"):
                range_start = cp
                continue
            if name.endswith(", Last>"):
                if range_start is None:
                    fail("range end without start at U+%04X" % cp)
                cps = range(range_start, cp + 1)
                range_start = None
            else:
                cps = (cp,)
            for c in cps:
                if c <= 0xFFFF:
                    mappings[c] = (upper, lower)
    return mappings


def build_pairs(mappings, assigned, index, lower_bound):
    pairs = []
    for cp in sorted(mappings):
        target = mappings[cp][index]
        if cp <= lower_bound or target is None or target == cp or target > 0xFFFF:
            continue
        if cp in assigned and target in assigned:
            pairs.append((cp, target))
    return pairs


def format_table(name, pairs):
    lines = ["static const char16_t %s[%d][2] = {" % (name, len(pairs))]
    for i in range(0, len(pairs), PAIRS_PER_LINE):
        chunk = pairs[i:i + PAIRS_PER_LINE]
        lines.append("    " + " ".join("{0x%04X, 0x%04X}," % p for p in chunk))
    lines.append("};")
    return lines


def main(argv):
    if len(argv) > 3 or (len(argv) > 1 and argv[1] in ("-h", "--help")):
        sys.stdout.write(__doc__)
        return 0 if len(argv) <= 3 else 2
    ucd_dir = argv[1] if len(argv) > 1 else "/usr/share/unicode"
    repo_root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    output = argv[2] if len(argv) > 2 else os.path.join(
        repo_root, "framework", "platform", "case_tables.inc")

    try:
        ages = read_ages(os.path.join(ucd_dir, "DerivedAge.txt"))
        mappings = read_mappings(os.path.join(ucd_dir, "UnicodeData.txt"))
    except OSError as e:
        fail("cannot read the Unicode character database: %s" % e)
    assigned = assigned_by(ages, MAX_AGE)

    upper_to_lower = build_pairs(mappings, assigned, 1, 0xBF)
    lower_to_upper = build_pairs(mappings, assigned, 0, 0xB4)
    if len(upper_to_lower) != EXPECTED_UPPER_TO_LOWER:
        fail("expected %d upper-to-lower pairs, got %d (different Unicode data?)"
             % (EXPECTED_UPPER_TO_LOWER, len(upper_to_lower)))
    if len(lower_to_upper) != EXPECTED_LOWER_TO_UPPER:
        fail("expected %d lower-to-upper pairs, got %d (different Unicode data?)"
             % (EXPECTED_LOWER_TO_UPPER, len(lower_to_upper)))

    lines = [
        "// Generated by tools/gen_case_tables.py from the Unicode character database; do not edit.",
        "// Simple case mappings of Unicode 5.1 for the Basic Multilingual Plane above Latin-1's ASCII range.",
    ]
    lines += format_table("kUpperToLowerPairs", upper_to_lower)
    lines += format_table("kLowerToUpperPairs", lower_to_upper)
    with open(output, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
