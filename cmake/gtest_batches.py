#!/usr/bin/env python3
"""Decides which test sources of a folder can share one test program, each still run as a test of
its own by a filter of its suites. A source stays a program of its own when it has a main of its
own, when one of its suites has the name of a suite of a source already shared (the filters
would overlap), or when it defines a class outside its anonymous namespace whose name an earlier
shared source defines too (one program would hold two definitions of one class). Prints
"source<TAB>filter" lines in the sources' order, with an empty filter for a source left alone.
Usage: gtest_batches.py SOURCE...
"""
import re
import sys

# TEST(Suite, Name), TEST_F(Suite, Name), TEST_P(Suite, Name); a parameterized suite's tests are
# named Prefix/Suite.Name/Param.
TEST = re.compile(r"^\s*(TEST|TEST_F|TEST_P)\(\s*(\w+)\s*,", re.M)
MAIN = re.compile(r"^int\s+main\s*\(", re.M)
CLASS = re.compile(r"^(?:class|struct)\s+(\w+)\s*(?:final\s*)?[:{]")


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def global_classes(text):
    names = set()
    anonymous = False
    for line in text.splitlines():
        if line.startswith("namespace {"):
            anonymous = True
        elif re.match(r"^}\s*//\s*namespace\s*$", line):
            anonymous = False
        elif not anonymous:
            m = CLASS.match(line)
            if m:
                names.add(m.group(1))
    return names


def main():
    suites_taken, classes_taken = set(), set()
    for source in sys.argv[1:]:
        text = read(source)
        suites = {}
        for kind, suite in TEST.findall(text):
            suites[suite] = suites.get(suite) or kind == "TEST_P"
        classes = global_classes(text)
        if not suites or MAIN.search(text) or suites.keys() & suites_taken or classes & classes_taken:
            print("%s\t" % source)
            continue
        suites_taken |= suites.keys()
        classes_taken |= classes
        patterns = []
        for suite in sorted(suites):
            patterns.append("%s.*" % suite)
            if suites[suite]:
                patterns.append("*/%s.*" % suite)
        print("%s\t%s" % (source, ":".join(patterns)))


if __name__ == "__main__":
    main()
