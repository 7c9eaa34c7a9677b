#!/usr/bin/env python3
"""Splits a target's sources into unity batches of at most SIZE sources such that no two sources of
a batch declare the same name at file scope in an anonymous namespace or as static, which would not
compile together. The names are read by a plain pattern, which may see a name where there is
none: that only keeps two sources apart. Prints "source<TAB>group" lines, sources in their order.
Usage: unity_groups.py SIZE SOURCE...
"""
import re
import sys

DECLARATION = re.compile(
    r"^(?:static\s+)?(?:inline\s+)?(?:constexpr\s+|const\s+)*"
    r"(?:(?:struct|class|enum(?:\s+class)?|using)\s+(\w+)|[A-Za-z_][\w:<>,*& ]*?[\s*&](\w+)\s*(?:=|\(|\[|;|\{|$))")


def local_names(path):
    names = set()
    anonymous = False
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            if line.startswith("namespace {"):
                anonymous = True
            elif re.match(r"^}\s*//\s*namespace\s*$", line):
                anonymous = False
            elif anonymous or line.startswith("static "):
                m = DECLARATION.match(line)
                if m:
                    names.add(m.group(1) or m.group(2))
    return names


def main():
    size = int(sys.argv[1])
    groups = []  # [names, count]
    for source in sys.argv[2:]:
        names = local_names(source)
        for index, (taken, count) in enumerate(groups):
            if count < size and not names & taken:
                break
        else:
            index = len(groups)
            groups.append([set(), 0])
        groups[index][0] |= names
        groups[index][1] += 1
        print("%s\t%d" % (source, index))


if __name__ == "__main__":
    main()
