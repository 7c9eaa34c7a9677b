#!/usr/bin/env python3
"""Fails when a file of the editor library includes a folder above its own.

Each include is resolved to the file it names, however it is spelled. Layers, lowest first: core; nodes, trigger, advanced, data (which may include each
other); view; window; tcl. The upward includes that remain by design are listed in the
README's "Upward includes" block, each with its reason after a '#'; a new one, or core or
anything else reaching up into tcl/, or a folder below view/ reaching up into window/,
fails, and so does a list of more than MAX_LISTED entries. Usage: check_layers.py
<pvn/karv folder> [--list]
"""
import os
import re
import sys

RANK = {"core": 0, "nodes": 1, "trigger": 1, "advanced": 1, "data": 1, "view": 2, "window": 3, "tcl": 4}
# Below the grid nothing asks the window for anything but through core/karv_frame_services.h.
BELOW_VIEW = {folder for folder, rank in RANK.items() if rank < RANK["view"]}
MAX_LISTED = 10
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]', re.M)


def resolve(root, including, quote, spec):
    """The file an include names, as the compiler finds it: a quoted one first beside the
    including file, then on the library's include paths (its folder and the tree's top)."""
    dirs = [os.path.dirname(including)] if quote == '"' else []
    dirs += [root, os.path.dirname(os.path.dirname(root))]
    for d in dirs:
        path = os.path.realpath(os.path.join(d, spec))
        if os.path.isfile(path):
            return path
    return None


def upward_includes(root):
    root = os.path.realpath(root)
    found = []
    for folder in sorted(RANK):
        path = os.path.join(root, folder)
        for name in sorted(os.listdir(path)):
            if not name.endswith((".h", ".cpp")):
                continue
            including = os.path.join(path, name)
            with open(including, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for quote, spec in INCLUDE.findall(text):
                target = resolve(root, including, quote, spec)
                if not target or not target.startswith(root + os.sep):
                    continue
                parts = os.path.relpath(target, root).split(os.sep)
                if len(parts) > 1 and parts[0] in RANK and RANK[parts[0]] > RANK[folder]:
                    found.append("%s/%s: %s" % (folder, name, "/".join(parts)))
    return found


def allowed_list(readme):
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    block = re.search(r"<!-- upward includes -->\s*```\n(.*?)```", text, re.S)
    if not block:
        sys.exit("check_layers: %s has no upward includes block" % readme)
    listed = {}
    for line in block.group(1).splitlines():
        entry, _, reason = line.partition("#")
        if entry.strip():
            listed[entry.strip()] = reason.strip()
    return listed


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    root = sys.argv[1]
    found = upward_includes(root)
    if "--list" in sys.argv[2:]:
        print("\n".join(found))
        return 0
    allowed = allowed_list(os.path.join(root, "README.md"))
    bad = []
    for line in found:
        folder, target = line.split("/", 1)[0], line.split(": ", 1)[1].split("/", 1)[0]
        if folder == "core" or target == "tcl" or (folder in BELOW_VIEW and target == "window") or line not in allowed:
            bad.append(line)
    for line in bad:
        print("upward include not allowed: " + line)
    unexplained = sorted(line for line, reason in allowed.items() if not reason)
    for line in unexplained:
        print("listed in README.md without its reason (add '# why'): " + line)
    too_many = len(allowed) > MAX_LISTED
    if too_many:
        print("README.md lists %d upward includes; at most %d may remain" % (len(allowed), MAX_LISTED))
    stale = sorted(set(allowed) - set(found))
    for line in stale:
        print("listed in README.md but no longer included (remove it from the list): " + line)
    print("%d upward includes, %d listed as allowed" % (len(found), len(allowed)))
    return 1 if bad or stale or unexplained or too_many else 0


if __name__ == "__main__":
    sys.exit(main())
