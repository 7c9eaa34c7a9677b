#!/usr/bin/env python3
"""Fails when a file of the editor library includes a folder above its own.

The includes are the ones the compiler follows: every file of the library (sources,
headers, .inl files, in sub-folders too; the benches, programs of their own, aside) is run
through the preprocessor with each of its own compile commands (a source the compile commands
hold, once or several times), or the library's first one (any other file), so the system's and
outside libraries' headers are read and their macros set, a define on one file's command
included. A unity build's source lends its command to each library file it includes, which is
read alone and once more after the unity source's text before its include, as the compiler reads
it: the files included first (whose defines it then sees) and any code the build puts before an
include (UNITY_BUILD_CODE_BEFORE_INCLUDE). Its include tree (-H) gives
each file's includes however they are spelled (macros, comments, line breaks, conditions);
forced includes (-include, a precompiled header's cmake_pch.hxx), of which -H shows nothing,
are read as the file's first includes, and every header the dependency list (-M) names beyond
the tree is ranked too. A library file
is ranked against every file of the library it reaches, directly or by way of files that are
not the library's (another library's headers, a bench's header, a forced include). A file's
layer is its top folder below pvn/karv; a folder there without a layer fails. Layers, lowest
first: core; nodes, trigger, advanced, data (which may include each other); view; window;
tcl. The upward includes that remain by design are listed in the README's "Upward includes"
block, each with its reason after a '#'; a new one, or core or anything else reaching up into
tcl/, or a folder below view/ reaching up into window/, fails, and so does a list of more
than MAX_LISTED entries. Usage: check_layers.py <pvn/karv folder> [<compile_commands.json>]
[--list]; without the compile commands the library's include paths alone are used (its folder
and the tree's top).
"""
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys

RANK = {"core": 0, "nodes": 1, "trigger": 1, "advanced": 1, "data": 1, "view": 2, "window": 3, "tcl": 4}
# Below the grid nothing asks the window for anything but through core/karv_frame_services.h.
BELOW_VIEW = {folder for folder, rank in RANK.items() if rank < RANK["view"]}
MAX_LISTED = 10
# What the preprocessor can be given: C and C++ sources and headers, and files they include
# by other names.
SOURCE_SUFFIXES = (".h", ".hh", ".hpp", ".hxx", ".inl", ".inc", ".ipp", ".tcc", ".c", ".cc", ".cpp", ".cxx")
# Programs built on the library, not part of it.
NOT_LIBRARY = {"bench"}
TREE_LINE = re.compile(r"^(\.+) (.+)$")
# What -H prints after the tree: names of files, not diagnostics.
GUARD_LISTING = "Multiple include guards may be useful for:"
DIAGNOSTIC = re.compile(r"(^|: )(fatal )?error: ")


def library_files(root):
    """Every file of the library below root, as paths relative to it."""
    files = []
    for folder, subfolders, names in os.walk(root):
        subfolders[:] = sorted(d for d in subfolders if d not in NOT_LIBRARY and not d.startswith("."))
        for name in sorted(names):
            if name.endswith(SOURCE_SUFFIXES):
                files.append(os.path.relpath(os.path.join(folder, name), root))
    return files


def layerless(files):
    """The files not inside a layer's folder."""
    return [f for f in files if len(f.split(os.sep)) < 2 or f.split(os.sep)[0] not in RANK]


def command_of(entry, source):
    """The directory, compiler and flags of a compile command, without its output, input and
    warnings, the files it forces in (-include), in their order, and the text to read first
    (none: see unity_members)."""
    words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    flags, forced, skip = [], [], None
    for word in words:
        if skip:
            if skip == "-include":
                forced.append(word)
            skip = None
        elif word in ("-o", "-MF", "-MT", "-MQ"):
            skip = "drop"
        elif word == "-include":
            skip = word
        elif word in ("-c", "-MD", "-MMD", "-Werror") or word == entry["file"] or \
                os.path.realpath(os.path.join(entry["directory"], word)) == source:
            continue
        else:
            flags.append(word)
    return entry["directory"], tuple(flags), tuple(forced), ()


UNITY_INCLUDE = re.compile(r'^\s*#\s*include\s*[<"](.+)[>"]', re.M)


def unity_members(source, root):
    """The library's sources a unity build's source (CMake's .../Unity/unity_*) includes, in its
    order, each as its real path and the unity source's text before its include; none for any
    other source."""
    if os.path.basename(os.path.dirname(source)) != "Unity" or not os.path.basename(source).startswith("unity_"):
        return []
    try:
        with open(source, encoding="utf-8", errors="replace") as f:
            text = f.read()
    except OSError:
        return []
    members = []
    for include in UNITY_INCLUDE.finditer(text):
        path = os.path.realpath(os.path.join(os.path.dirname(source), include.group(1)))
        if kind_of(root, path) == "library" and os.path.isfile(path):
            members.append((path, text[:include.start()]))
    return members


COMMENT = re.compile(r"/\*.*?\*/|//[^\n]*", re.S)


def library_commands(root, compile_commands):
    """{real path of a library source: its commands, each once} and the command for every other
    file: the first library source's without its forced includes, which the sources' own trees
    rank; or the library's include paths alone. A command is (directory, compiler and flags,
    forced includes, and what is read first: () or a unity source's text before the file with
    the real paths of the library's sources it includes)."""
    root = os.path.realpath(root)
    if not compile_commands:
        return {}, (root, ("c++", "-std=c++17", "-I" + root, "-I" + os.path.dirname(os.path.dirname(root))), (), ())
    with open(compile_commands, encoding="utf-8") as f:
        entries = json.load(f)
    own, first = {}, None

    def add(source, command):
        nonlocal first
        if command not in own.setdefault(source, []):
            own[source].append(command)
        first = first or command

    for entry in entries:
        source = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        rel = os.path.relpath(source, root)
        if not rel.startswith(".."):
            if rel.split(os.sep)[0] in RANK and not NOT_LIBRARY & set(rel.split(os.sep)):
                add(source, command_of(entry, source))
            continue
        members = unity_members(source, root)
        if members:
            command = command_of(entry, source)
            for i, (member, before) in enumerate(members):
                add(member, command)
                # The first one's text before it is CMake's comment, unless the build put code there.
                if i or COMMENT.sub("", before).strip():
                    add(member, command[:3] + ((before, tuple(path for path, _ in members[:i])),))
    if first is None:
        sys.exit("check_layers: %s holds no command for a file of %s" % (compile_commands, root))
    return own, first[:2] + ((), ())


def kind_of(root, path):
    """'library' for a file of the library, 'bench' for a file of a bench below it, 'outside'
    for any other."""
    rel = os.path.relpath(path, root)
    if rel.startswith(".." + os.sep):
        return "outside"
    return "bench" if NOT_LIBRARY & set(rel.split(os.sep)[:-1]) else "library"


def dependencies(text, directory):
    """The real paths of the files a make rule (-M) names after its target and that exist (-MG
    names missing ones too, which nothing read)."""
    words = re.split(r"(?<!\\)\s+", text.replace("\\\n", " ").strip())
    paths = {os.path.realpath(os.path.join(directory, w.replace("\\ ", " "))) for w in words[1:] if w}
    return {p for p in paths if os.path.isfile(p)}


def include_tree(root, rel, command):
    """The paths the preprocessor takes from the file to files of the library: (including,
    included, by way of) as real paths, where including is the nearest file of the library
    above included and by way of the files between them that are not the library's; and the
    preprocessor's error text when it stops."""
    root = os.path.realpath(root)
    path = os.path.realpath(os.path.join(root, rel))
    directory, flags, forced, before = command
    # The forced includes become the first lines of a file that then includes this one, so that
    # -H shows their trees too; as with -include, a name is looked for in the working
    # directory first. The text read first (a unity source's before this file) follows them:
    # the sources it includes are ranked each on its own, anything else it includes as this
    # file's. -MG goes on past generated files not made yet.
    text, earlier = "".join('#include "%s"\n' % name for name in forced), ()
    if before:
        text += before[0] + "\n"
        earlier = before[1]
    text += '#include "%s"\n' % path
    result = subprocess.run(list(flags) + ["-w", "-M", "-MG", "-H", "-x", "c++", "-"], cwd=directory, input=text,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, universal_newlines=True,
                            errors="replace")
    paths, seen = set(), {path}
    # The files open above the current line, each with its kind: the file itself stands for
    # the wrapper, so that what the forced includes reach is ranked against it.
    parents = [(path, "library")]
    errors = []
    for line in result.stderr.splitlines():
        if line == GUARD_LISTING:
            break
        m = TREE_LINE.match(line)
        if not m:
            if DIAGNOSTIC.search(line):
                errors.append(line)
            continue
        depth = len(m.group(1))
        included = os.path.realpath(os.path.join(directory, m.group(2)))
        seen.add(included)
        kind = kind_of(root, included)
        del parents[depth:]
        if kind != "outside" and included != path and not (depth == 1 and included in earlier):
            between = []
            for parent, parent_kind in reversed(parents):
                if parent_kind == "library":
                    paths.add((parent, included, tuple(reversed(between))))
                    break
                between.append(parent)
        parents.append((included, kind))
    # Whatever the compiler read beyond the tree (-imacros, a header a precompiled one names)
    # is the file's too.
    forced_paths = tuple(os.path.realpath(os.path.join(directory, name)) for name in forced)
    for included in dependencies(result.stdout, directory) - seen:
        if kind_of(root, included) != "outside":
            paths.add((path, included, tuple(p for p in forced_paths if kind_of(root, p) == "outside")))
    if result.returncode != 0 and not errors:
        errors = result.stderr.splitlines()[-1:] or ["exit status %d" % result.returncode]
    return paths, (errors[0] if errors else "")


def layer_of(root, path):
    rel = os.path.relpath(path, root)
    if rel.startswith(".." + os.sep):
        return None, rel
    return rel.split(os.sep)[0], rel


def shown(root, path):
    """A path as a message names it: below the library's folder, or the tree's top, when inside."""
    for base in (root, os.path.dirname(os.path.dirname(root))):
        rel = os.path.relpath(path, base)
        if not rel.startswith(".." + os.sep):
            return rel.replace(os.sep, "/")
    return path


def scan(root, compile_commands=None):
    """The upward includes ({'including: included': the files between, as shown}, relative to
    root), the library files outside every layer and the files the preprocessor could not read,
    with its error."""
    root = os.path.realpath(root)
    files = library_files(root)
    own, other = library_commands(root, compile_commands)
    paths, errors = set(), []

    # Every command of every file.
    jobs = [(rel, command) for rel in files for command in own.get(os.path.join(root, rel), [other])]

    def tree(job):
        return include_tree(root, *job)

    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for (rel, _), (found, error) in zip(jobs, pool.map(tree, jobs)):
            paths |= found
            line = "%s: %s" % (rel, error)
            if error and line not in errors:
                errors.append(line)
    upward = {}
    # Shortest first, so that each pair is named with its most direct path.
    for including, included, between in sorted(paths, key=lambda p: (len(p[2]), p)):
        from_layer, from_rel = layer_of(root, including)
        to_layer, to_rel = layer_of(root, included)
        if from_layer in RANK and to_layer in RANK and RANK[to_layer] > RANK[from_layer]:
            line = "%s: %s" % (from_rel.replace(os.sep, "/"), to_rel.replace(os.sep, "/"))
            upward.setdefault(line, [shown(root, p) for p in between])
    return upward, layerless(files), errors


def upward_includes(root, compile_commands=None):
    return sorted(scan(root, compile_commands)[0])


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


def refusals(root, compile_commands=None):
    """What the check refuses, one line each, and the count of upward includes found."""
    found, outside, errors = scan(root, compile_commands)
    allowed = allowed_list(os.path.join(root, "README.md"))
    out = []
    for line, between in sorted(found.items()):
        folder, target = line.split("/", 1)[0], line.split(": ", 1)[1].split("/", 1)[0]
        if folder == "core" or target == "tcl" or (folder in BELOW_VIEW and target == "window") or line not in allowed:
            way = " (by way of %s)" % ", ".join(between) if between else ""
            out.append("upward include not allowed: " + line + way)
    for rel in outside:
        out.append("in a folder without a layer (add it to the layers first): " + rel.replace(os.sep, "/"))
    for error in errors:
        out.append("the preprocessor cannot read " + error)
    for line in sorted(line for line, reason in allowed.items() if not reason):
        out.append("listed in README.md without its reason (add '# why'): " + line)
    if len(allowed) > MAX_LISTED:
        out.append("README.md lists %d upward includes; at most %d may remain" % (len(allowed), MAX_LISTED))
    for line in sorted(set(allowed) - set(found)):
        out.append("listed in README.md but no longer included (remove it from the list): " + line)
    return out, found, allowed


def main():
    args = [a for a in sys.argv[1:] if a != "--list"]
    if not args:
        sys.exit(__doc__)
    root = args[0]
    compile_commands = args[1] if len(args) > 1 else None
    if "--list" in sys.argv[2:]:
        print("\n".join(upward_includes(root, compile_commands)))
        return 0
    out, found, allowed = refusals(root, compile_commands)
    for line in out:
        print(line)
    print("%d upward includes, %d listed as allowed" % (len(found), len(allowed)))
    return 1 if out else 0


if __name__ == "__main__":
    sys.exit(main())
