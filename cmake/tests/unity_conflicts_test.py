#!/usr/bin/env python3
"""Which sources unity_conflicts.py keeps out of a program's combined units: two small sources per
case, written to a temporary folder, and the answer it gives for them."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
import unity_conflicts  # noqa: E402

CASES = [
    # (what, first source, second source, kept apart?)
    ('one helper name in both anonymous namespaces',
     'namespace {\nint Helper(int v) { return v; }\n}\n',
     'namespace {\nlong Helper(long v) { return v + 1; }\n}\n', True),
    ('a call the other source\'s helper could take over',
     'namespace {\nint Le32(const char* b) { return *b; }\n}\n',
     'using namespace capture;\nint Use() { return Le32(nullptr); }\n', True),
    ('a macro the other source uses',
     '#define WIDTH 4\nint One() { return 1; }\n',
     'int Width() { return WIDTH; }\n', True),
    ('an unscoped enumerator the other source uses',
     'enum Mode { kFast, kSlow };\n',
     'int Pick() { return kFast; }\n', True),
    ('a static variable and a type alias of the same name elsewhere',
     'static int counter = 0;\n',
     'using counter = int;\n', True),
    ('different using-directives',
     'using namespace alpha;\nint A() { return 1; }\n',
     'using namespace beta;\nint B() { return 2; }\n', True),
    ('test macros, members defined out of line and names in comments or strings only',
     'TEST(Suite, One) { EXPECT_EQ(1, 1); }\nvoid Fixture::SetUp() {}\nint OnlyHere() { return 1; }\n',
     '// OnlyHere is not called here\nTEST(Suite, Two) { const char* t = "OnlyHere"; (void)t; }\n'
     'void Fixture::SetUp() {}\n', False),
    ('nothing shared',
     'namespace {\nstruct Row { int a; };\n}\nint First() { return Row{1}.a; }\n',
     'namespace {\nconstexpr int kCount = 3;\n}\nint Second() { return kCount; }\n', False),
]


def written(folder, texts):
    """The sources {name: text} written into folder; their paths in order."""
    paths = []
    for name, text in texts.items():
        paths.append(os.path.join(folder, name))
        with open(paths[-1], 'w', encoding='utf-8') as f:
            f.write(text)
    return paths


class UnityConflicts(unittest.TestCase):
    def test_cases(self):
        for what, first, second, apart in CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as folder:
                result = unity_conflicts.apart(written(folder, {'a.cpp': first, 'b.cpp': second}))
                if apart:
                    self.assertEqual(len(result), 1, result)  # one of the two is enough
                else:
                    self.assertEqual(result, [])

    def test_three_sources_keep_apart_only_the_one_in_conflict(self):
        with tempfile.TemporaryDirectory() as folder:
            texts = {'a.cpp': 'namespace {\nint Shared() { return 1; }\n}\n',
                     'b.cpp': 'namespace {\nint Shared() { return 2; }\n}\nint B() { return 0; }\n',
                     'c.cpp': 'int C() { return 3; }\n'}
            paths = written(folder, texts)
            result = unity_conflicts.apart(paths)
            self.assertEqual(len(result), 1)
            self.assertNotIn(paths[2], result)


if __name__ == '__main__':
    unittest.main()
