#!/usr/bin/env python3
"""The unity check finds file-local functions of one name from two sources of a batch, and only
those: each case compiles two sources as a unity build does and runs the check on the object."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import unity_local_names  # noqa: E402

COMPILER = os.environ.get("CXX", "c++")

# (case, first source, second source, name the check reports or None)
CASES = [
    ("static overloads", "static int f(long v) { return int(v); }\nint a() { return f(1L); }\n",
     "static int f(int v) { return v + 1; }\nint b() { return f(2); }\n", "f"),
    ("anonymous-namespace overloads", "namespace { int g(long v) { return int(v); } }\nint a() { return g(1L); }\n",
     "namespace { int g(int v) { return v; } }\nint b() { return g(2); }\n", "g"),
    ("a static and an anonymous-namespace function", "static int h(long v) { return int(v); }\nint a() { return h(1L); }\n",
     "namespace { int h(int v) { return v; } }\nint b() { return h(2); }\n", "h"),
    ("members of local classes of two sources", "namespace { struct A { int m(); }; int A::m() { return 1; } }\nint a() { return A().m(); }\n",
     "namespace { struct B { int m(); }; int B::m() { return 2; } }\nint b() { return B().m(); }\n", None),
    ("different names", "static int f(long v) { return int(v); }\nint a() { return f(1L); }\n",
     "static int k(int v) { return v; }\nint b() { return k(2); }\n", None),
    ("lambdas and templates of local types", "#include <vector>\nnamespace { struct R { int v; }; }\n"
     "int a() { std::vector<R> r{{1}}; auto l = [](const R& x) { return x.v; }; return l(r[0]); }\n",
     "#include <vector>\nnamespace { struct S { int v; }; }\n"
     "int b() { std::vector<S> s{{2}}; auto l = [](const S& x) { return x.v; }; return l(s[0]); }\n", None),
]


class LocalNames(unittest.TestCase):
    def test_cases(self):
        for case, first, second, reported in CASES:
            with self.subTest(case), tempfile.TemporaryDirectory() as tmp:
                unity = os.path.join(tmp, "t.dir", "Unity")
                os.makedirs(unity)
                sources = []
                for name, text in (("first.cpp", first), ("second.cpp", second)):
                    sources.append(os.path.join(tmp, name))
                    with open(sources[-1], "w", encoding="utf-8") as f:
                        f.write(text)
                batch = os.path.join(unity, "unity_0_cxx.cxx")
                with open(batch, "w", encoding="utf-8") as f:
                    f.write("".join('#include "%s"\n' % s for s in sources))
                subprocess.run([COMPILER, "-std=c++17", "-g1", "-c", batch, "-o", batch + ".o"], check=True)
                found = unity_local_names.clashes([batch + ".o"], "nm")
                if reported is None:
                    self.assertEqual(found, [])
                else:
                    self.assertEqual(len(found), 1, found)
                    self.assertIn(": %s in " % reported, found[0])
                    self.assertIn("first.cpp", found[0])
                    self.assertIn("second.cpp", found[0])

    def test_a_build_without_unity_objects_fails_saying_so(self):
        with tempfile.TemporaryDirectory() as tmp:
            run = subprocess.run([sys.executable, os.path.join(HERE, "unity_local_names.py"), tmp],
                                 capture_output=True, text=True)
            self.assertEqual(run.returncode, 1)
            self.assertIn("no object of a unity build", run.stderr)


if __name__ == "__main__":
    unittest.main()
