#!/usr/bin/env python3
"""Fails when one object of a unity build holds file-local functions of one name from two sources.

A unity build compiles the sources of a batch as one: a function of one source that is local to
it (static, or in an anonymous namespace) is then seen by the sources after it. Two such
functions of one name and the same parameters do not compile; of different parameters they
compile as overloads, and a call in the later source may then silently reach the earlier one's.
The local functions are read from the mangled names, their sources from the objects' line tables
(nm -l); a lambda or a template instance of a local type is not a name a source declares. Usage: unity_local_names.py <build folder> [<nm>]
"""
import os
import re
import subprocess
import sys


def local_name(symbol):
    """The name of a function its source keeps to itself (static, or in an anonymous namespace)
    from its mangled name, with its class and namespaces; None for any other symbol."""
    m = re.match(r"_ZL(\d+)", symbol)
    if m:
        n = int(m.group(1))
        return symbol[m.end():m.end() + n]
    if not symbol.startswith("_ZN"):
        return None
    pos, parts, local = 3, [], False
    while pos < len(symbol):
        if symbol[pos] == "L":
            local, pos = True, pos + 1
        m = re.match(r"\d+", symbol[pos:])
        if not m:
            break
        n, pos = int(m.group(0)), pos + m.end()
        part, pos = symbol[pos:pos + n], pos + n
        if part == "_GLOBAL__N_1":
            local = True
        else:
            parts.append(part)
    return "::".join(parts) if local and parts else None


def clashes(objects, nm):
    found = []
    for obj in objects:
        out = subprocess.run([nm, "-l", "--defined-only", obj], check=True,
                             capture_output=True, text=True).stdout
        sources = {}
        for line in out.splitlines():
            parts = line.split(" ", 2)
            if len(parts) < 3 or parts[1] != "t" or "\t" not in parts[2]:
                continue
            symbol, where = parts[2].split("\t", 1)
            name = local_name(symbol)
            if name is None:
                continue
            source = where.rsplit(":", 1)[0]
            sources.setdefault(name, {}).setdefault(source, symbol)
        for name, by_source in sorted(sources.items()):
            if len(by_source) > 1:
                found.append("%s: %s in %s" % (obj, name, ", ".join(
                    "%s (%s)" % (s, n) for s, n in sorted(by_source.items()))))
    return found


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    nm = sys.argv[2] if len(sys.argv) == 3 else "nm"
    objects = []
    for top, _, files in os.walk(sys.argv[1]):
        if os.path.basename(top) == "Unity":
            objects += [os.path.join(top, f) for f in files if f.endswith(".o")]
    if not objects:
        print("unity_local_names: no object of a unity build below %s" % sys.argv[1], file=sys.stderr)
        return 1
    found = clashes(sorted(objects), nm)
    for f in found:
        print(f)
    if found:
        print("unity_local_names: file-local functions of one name from several sources of a batch;"
              " rename them, or leave a source out of the batches (SKIP_UNITY_BUILD_INCLUSION)",
              file=sys.stderr)
        return 1
    print("unity_local_names: %d objects, no file-local name from two sources" % len(objects))
    return 0


if __name__ == "__main__":
    sys.exit(main())
