#!/usr/bin/env python3
"""include_levels.py on scratch trees: the table of the real src/README.md
and one source including a level; the repository itself is checked by
include_levels.py alone."""
import os
import shutil
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, HERE)

from include_levels import levels, violations  # noqa: E402

# (file, its include, what the check reports: "" for nothing)
CASES = [
    ("src/history/Up.cpp", '#include "tileview/TileView.h"',
     "src/history/Up.cpp:2: history/ includes tileview/ (a level after it)"),
    ("src/image/Up.h", '  #  include <forms/Main.h>', "src/image/Up.h:2: image/ includes forms/ (a level after it)"),
    ("src/tileview/Form.h", '#include "forms/EditForm.h"',
     "src/tileview/Form.h:2: tileview/ includes forms/ (a level after it)"),
    ("src/document/Side.cpp", '#include "tileedit/TileEdit.h"',
     "src/document/Side.cpp:2: document/ includes tileedit/ (not below it)"),
    ("tests/render/Up_test.cpp", '#include "history/UndoHistory.h"',
     "tests/render/Up_test.cpp:2: render/ includes history/ (a level after it)"),
    ("src/extra/Any.h", '#include "rtl/Errors.h"', "src/extra/ is no level of the table in src/README.md"),
    ("src/history/Actions.cpp", "#include <QAction>",
     "src/history/Actions.cpp:2: history/ includes <QAction>, which only forms/ may include"),
    ("tests/tileedit/Box_test.cpp", "#include <QMessageBox>",
     "tests/tileedit/Box_test.cpp:2: tileedit/ includes <QMessageBox>, which only forms/ may include"),
    ("src/forms/Box.cpp", "#include <QMessageBox>", ""),
    ("src/forms/Down.cpp", '#include "document/MapDocument.h"', ""),
    ("src/tileview/Own.cpp", '#include "tileview/TileView.h"', ""),
    ("src/main.cpp", '#include "forms/Main.h"', ""),
    ("src/image/Qt.h", "#include <QtCore/QObject>", ""),
    ("tests/support/Any.h", '#include "forms/Main.h"', ""),
]


class IncludeLevels(unittest.TestCase):
    def test_an_include_is_refused_where_it_goes_up_and_named_by_file_line_and_levels(self):
        for path, include, expected in CASES:
            with self.subTest(path=path, include=include), tempfile.TemporaryDirectory() as root:
                os.makedirs(os.path.join(root, "src"))
                os.makedirs(os.path.join(root, "tests"))
                shutil.copy(os.path.join(ROOT, "src", "README.md"), os.path.join(root, "src"))
                os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                with open(os.path.join(root, path), "w", encoding="utf-8") as source:
                    source.write(f"#pragma once\n{include}\n")
                found = violations(root)
                if expected:
                    self.assertEqual(len(found), 1, found)
                    self.assertTrue(found[0].startswith(expected), found[0])
                else:
                    self.assertEqual(found, [])

    def test_a_row_may_include_what_the_levels_it_names_may(self):
        table = "\n".join([
            "| `a/` | x | the standard library |",
            "| `b/` | x | `a/`, libpng |",
            "| `c/` | x | the above |",
            "| `d/` | x | `b/` and what it may include |",
        ])
        self.assertEqual(levels(table), {"a": set(), "b": {"a"}, "c": {"a", "b"}, "d": {"a", "b"}})
        with self.assertRaises(ValueError):
            levels("| `a/` | x | `b/` |\n| `b/` | x | the above |")
        with self.assertRaises(ValueError):
            levels("no table")


if __name__ == "__main__":
    unittest.main()
