#!/usr/bin/env python3
"""The layer check finds an upward include however it is written, and only real ones."""
import json
import os
import shlex
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

FOLDERS = ["core", "nodes", "trigger", "advanced", "data", "view", "window", "tcl"]


class UpwardIncludes(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = os.path.join(self.tmp.name, "pvn", "karv")
        for folder in FOLDERS:
            os.makedirs(os.path.join(self.root, folder))
            self.write(folder + "/karv_" + folder + ".h", "")

    def tearDown(self):
        self.tmp.cleanup()

    def write(self, rel, text):
        with open(os.path.join(self.root, rel), "w", encoding="utf-8") as f:
            f.write(text)

    def found_for(self, folder, include):
        line = include if "include" in include else "#include " + include
        self.write(folder + "/karv_probe.cpp", line + "\n")
        try:
            return check_layers.upward_includes(self.root)
        finally:
            os.remove(os.path.join(self.root, folder, "karv_probe.cpp"))

    def test_every_spelling_of_an_upward_include_is_found(self):
        cases = [
            ("core", '"window/karv_window.h"'),
            ("core", '"pvn/karv/window/karv_window.h"'),
            ("core", '"../window/karv_window.h"'),
            ("core", "<window/karv_window.h>"),
            ("core", "<pvn/karv/window/karv_window.h>"),
            ("nodes", '"./../view/../window/karv_window.h"'),
            ("view", '  #  include "../tcl/karv_tcl.h"'),
        ]
        for folder, include in cases:
            with self.subTest(include=include):
                found = self.found_for(folder, include)
                target = "tcl/karv_tcl.h" if "tcl" in include else "window/karv_window.h"
                self.assertEqual(found, ["%s/karv_probe.cpp: %s" % (folder, target)])

    def test_includes_within_or_below_the_layer_are_not_found(self):
        cases = [
            ("window", '"../core/karv_core.h"'),
            ("window", '"karv_window.h"'),
            ("view", "<core/karv_core.h>"),
            ("trigger", '"../nodes/karv_nodes.h"'),
            # A header of another library, not a file of this one.
            ("core", "<QWidget>"),
            ("core", '"window/karv_missing.h"'),
        ]
        for folder, include in cases:
            with self.subTest(include=include):
                self.assertEqual(self.found_for(folder, include), [])

    def test_a_quoted_include_is_found_beside_the_file_first(self):
        # "window/..." from core/ names core/window/... when that exists, as the compiler reads it.
        os.makedirs(os.path.join(self.root, "core", "window"))
        self.write("core/window/karv_window.h", "")
        self.assertEqual(self.found_for("core", '"window/karv_window.h"'), [])
        self.assertEqual(self.found_for("core", "<window/karv_window.h>"),
                         ["core/karv_probe.cpp: window/karv_window.h"])


def compile_commands(tmp, root, own=None, unity=None):
    """The compile commands of the library as the build writes them: another library's folder
    on the include path, Qt's headers as system headers, warnings as errors; one for
    core/karv_core.cpp, and one for each source of own ({path below pvn/karv: flags of its
    own, or a list of them for a source listed once for each}, "{tmp}" in them naming the tree's
    top). A precompiled header (.hxx) a command forces in is precompiled beside it, as the build
    does. With unity ({path below the tree's top: the paths below pvn/karv it includes, or lines
    of code starting with '#' the build puts between them}), the unity build's sources as CMake
    writes them are the only commands."""
    qt = subprocess.run(["pkg-config", "--cflags-only-I", "Qt5Core"], stdout=subprocess.PIPE,
                        universal_newlines=True, check=True).stdout.split()
    common = ["c++", "-DQT_CORE_LIB", "-I" + os.path.dirname(os.path.dirname(root)), "-I" + root,
              "-I" + os.path.join(tmp, "suite", "pellow")] + \
        [w for d in qt for w in ("-isystem", d[2:])] + ["-fPIC", "-Werror", "-std=c++17"]
    with open(os.path.join(root, "core", "karv_core.cpp"), "w") as f:
        f.write('#include "karv_core.h"\n')
    entries = []
    for rel in ["core/karv_core.cpp"] + sorted(set(own or {}) - {"core/karv_core.cpp"}):
        listed = (own or {}).get(rel, [])
        for flags in listed if listed and isinstance(listed[0], list) else [listed]:
            flags = [w.replace("{tmp}", tmp) for w in flags]
            for forced in (flags[i + 1] for i, w in enumerate(flags[:-1]) if w == "-include"):
                if forced.endswith(".hxx"):
                    subprocess.run(common + ["-x", "c++-header", forced, "-o", forced + ".gch"], cwd=tmp, check=True)
            source = os.path.join(root, rel)
            words = common + flags + ["-o", rel + ".o", "-c", source]
            entries.append({"directory": tmp, "command": " ".join(shlex.quote(w) for w in words), "file": source})
    if unity:
        entries = []
        for rel, members in sorted(unity.items()):
            source = os.path.join(tmp, rel)
            os.makedirs(os.path.dirname(source), exist_ok=True)
            with open(source, "w") as f:
                f.write("/* generated by CMake */\n\n" +
                        "".join(m + "\n" if m.startswith("#") else '#include "%s"\n\n' % os.path.join(root, m)
                                for m in members))
            words = common + ["-o", rel + ".o", "-c", source]
            entries.append({"directory": tmp, "command": " ".join(shlex.quote(w) for w in words), "file": source})
    path = os.path.join(tmp, "compile_commands.json")
    with open(path, "w") as f:
        json.dump(entries, f)
    return path


class Refusals(unittest.TestCase):
    """Each path the compiler follows into a higher layer is refused, however it is spelled
    and whatever it goes through, and so is a file outside every layer; nothing else is."""

    def test_each_path_the_compiler_follows_is_refused(self):
        up = "upward include not allowed: "
        # (files written below pvn/karv, the line the check must print, or None where it passes,
        # and the sources' own compile flags where they have some)
        pch = "{tmp}/build/pvn/karv/CMakeFiles/pvn_karv.dir/cmake_pch.hxx"
        unity = "build/pvn/karv/CMakeFiles/pvn_karv.dir/Unity/unity_0_cxx.cxx"
        cases = [
            ("a macro include",
             {"core/karv_paths.h": '#define KARV_UP "window/karv_window.h"\n',
              "core/karv_probe.cpp": '#include "karv_paths.h"\n#include KARV_UP\n'},
             up + "core/karv_probe.cpp: window/karv_window.h"),
            ("a comment inside the directive",
             {"core/karv_probe.cpp": '#include /* the frame */ "../window/karv_window.h"\n'},
             up + "core/karv_probe.cpp: window/karv_window.h"),
            ("a line break inside the directive",
             {"trigger/karv_probe.h": '#include \\\n  "../window/karv_window.h"\n'},
             up + "trigger/karv_probe.h: window/karv_window.h"),
            ("a same-folder .inl",
             {"core/karv_probe.cpp": '#include "karv_probe.inl"\n',
              "core/karv_probe.inl": '#include "../tcl/karv_tcl.h"\n'},
             up + "core/karv_probe.inl: tcl/karv_tcl.h"),
            ("a header in a sub-folder of a middle folder",
             {"nodes/detail/karv_probe.h": '#include "../../window/karv_window.h"\n'},
             up + "nodes/detail/karv_probe.h: window/karv_window.h"),
            ("a new folder without a layer",
             {"extra/karv_extra.h": '#include "../core/karv_core.h"\n'},
             "in a folder without a layer (add it to the layers first): extra/karv_extra.h"),
            ("a file beside the layers",
             {"karv_loose.cpp": ""},
             "in a folder without a layer (add it to the layers first): karv_loose.cpp"),
            ("another library's header on the include path",
             {"../../suite/pellow/pell_probe.h": '#include "window/karv_window.h"\n',
              "nodes/karv_probe.cpp": '#include "pell_probe.h"\n'},
             up + "nodes/karv_probe.cpp: window/karv_window.h (by way of suite/pellow/pell_probe.h)"),
            ("a bench's header a library file includes",
             {"core/bench/karv_probe_bench.h": '#include "../../window/karv_window.h"\n',
              "core/karv_probe.cpp": '#include "bench/karv_probe_bench.h"\n'},
             up + "core/karv_probe.cpp: window/karv_window.h (by way of core/bench/karv_probe_bench.h)"),
            ("a bench's header in a higher layer",
             {"view/bench/karv_probe_bench.h": "",
              "data/karv_probe.cpp": '#include "../view/bench/karv_probe_bench.h"\n'},
             up + "data/karv_probe.cpp: view/bench/karv_probe_bench.h"),
            ("an include behind Qt's version",
             {"core/karv_probe.cpp": '#include <QtGlobal>\n#if QT_VERSION >= 0x050000\n'
                                     '#include "../window/karv_window.h"\n#endif\n'},
             up + "core/karv_probe.cpp: window/karv_window.h"),
            ("a precompiled header naming a higher layer's header",
             {"../../build/pvn/karv/CMakeFiles/pvn_karv.dir/cmake_pch.hxx":
              "/* generated by the build */\n#ifdef __cplusplus\n#include <tcl/karv_tcl.h>\n#endif\n"},
             up + "core/karv_core.cpp: tcl/karv_tcl.h (by way of "
             "build/pvn/karv/CMakeFiles/pvn_karv.dir/cmake_pch.hxx)",
             {"core/karv_core.cpp": ["-Winvalid-pch", "-include", pch]}),
            ("a forced include on one file",
             {"../../suite/pellow/pell_forced.h": '#include "window/karv_window.h"\n',
              "data/karv_probe.cpp": "int karv_probe;\n"},
             up + "data/karv_probe.cpp: window/karv_window.h (by way of suite/pellow/pell_forced.h)",
             {"data/karv_probe.cpp": ["-include", "{tmp}/suite/pellow/pell_forced.h"]}),
            ("a define on one file's command",
             {"nodes/karv_probe.cpp": '#ifdef KARV_PROBE_FRAME\n#include "../window/karv_window.h"\n#endif\n'},
             up + "nodes/karv_probe.cpp: window/karv_window.h",
             {"nodes/karv_probe.cpp": ["-DKARV_PROBE_FRAME"]}),
            ("a define on the first of a file's two commands",
             {"nodes/karv_probe.cpp": '#ifdef KARV_PROBE_FRAME\n#include "../window/karv_window.h"\n#endif\n'},
             up + "nodes/karv_probe.cpp: window/karv_window.h",
             {"nodes/karv_probe.cpp": [["-DKARV_PROBE_FRAME"], []]}),
            ("a source of a unity build",
             {"core/karv_probe.cpp": '#include "../window/karv_window.h"\n'},
             up + "core/karv_probe.cpp: window/karv_window.h",
             None, {unity: ["core/karv_core.cpp", "core/karv_probe.cpp"]}),
            ("a source of a unity build whose header an earlier one included",
             {"window/karv_frame.cpp": '#include "karv_window.h"\n',
              "window/karv_window.h": "#pragma once\n",
              "core/karv_probe.cpp": '#include "../window/karv_window.h"\n'},
             up + "core/karv_probe.cpp: window/karv_window.h",
             None, {unity: ["window/karv_frame.cpp", "core/karv_probe.cpp", "core/karv_core.cpp"]}),
            ("a define an earlier source of a unity build leaves on",
             {"data/karv_first.cpp": "#define KARV_PROBE_FRAME\n",
              "nodes/karv_probe.cpp": '#ifdef KARV_PROBE_FRAME\n#include "../window/karv_window.h"\n#endif\n'},
             up + "nodes/karv_probe.cpp: window/karv_window.h",
             None, {unity: ["core/karv_core.cpp", "data/karv_first.cpp", "nodes/karv_probe.cpp"]}),
            ("a define the unity build puts before a source's include",
             {"nodes/karv_probe.cpp": '#ifdef KARV_PROBE_FRAME\n#include "../window/karv_window.h"\n#endif\n'},
             up + "nodes/karv_probe.cpp: window/karv_window.h",
             None, {unity: ["core/karv_core.cpp", "#define KARV_PROBE_FRAME", "nodes/karv_probe.cpp"]}),
            ("a define the unity build puts before its first source's include",
             {"nodes/karv_probe.cpp": '#ifdef KARV_PROBE_FRAME\n#include "../window/karv_window.h"\n#endif\n'},
             up + "nodes/karv_probe.cpp: window/karv_window.h",
             None, {unity: ["#define KARV_PROBE_FRAME", "nodes/karv_probe.cpp", "core/karv_core.cpp"]}),
            ("a unity build's higher source before a lower one",
             {"window/karv_frame.cpp": '#include "karv_window.h"\n'},
             None,
             None, {unity: ["window/karv_frame.cpp", "core/karv_core.cpp"]}),
            ("a header without guards whose name holds 'error'",
             {"core/karv_error_probe.h": "int karv_error_probe;\n",
              "core/karv_probe.cpp": '#include "karv_error_probe.h"\n'},
             None),
        ]
        for name, files, expected, *own in cases:
            with self.subTest(name):
                with tempfile.TemporaryDirectory() as tmp:
                    root = os.path.join(tmp, "pvn", "karv")
                    for folder in FOLDERS:
                        os.makedirs(os.path.join(root, folder))
                        with open(os.path.join(root, folder, "karv_" + folder + ".h"), "w") as f:
                            f.write("")
                    with open(os.path.join(root, "README.md"), "w") as f:
                        f.write("<!-- upward includes -->\n```\n```\n")
                    for rel, text in files.items():
                        os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
                        with open(os.path.join(root, rel), "w") as f:
                            f.write(text)
                    out = check_layers.refusals(root, compile_commands(tmp, root, *own))[0]
                    self.assertEqual(out, [expected] if expected else [])


if __name__ == "__main__":
    unittest.main()
