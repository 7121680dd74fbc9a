#!/usr/bin/env python3
"""The figure check (tools/figures.py): a document quoting a figure other than the figures
file's fails it, so does a figures file behind the current build; the repository's own
documents pass; update rewrites a stale quote."""
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
TOOL = os.path.join(ROOT, "tools", "figures.py")

FIGURES = "size.code_segment = 52,816\nsize.block_paragraphs = 660\nbench.install_ticks.c20000 = 1\n"
DOC = ("The code segment is 52,816<!-- size.code_segment --> bytes; the block\n"
       "is 660<!-- size.block_paragraphs --> paragraphs, and `VESK /i` takes 1<!-- bench.install_ticks.c20000 --> tick.\n")


def run(*args):
    return subprocess.run([sys.executable, TOOL, *args], capture_output=True, text=True)


class FigureCheck(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.dir)
        self.figures = self.put("figures.txt", FIGURES)

    def put(self, name, text):
        path = os.path.join(self.dir, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def test_a_document_quoting_the_figures_file_passes(self):
        r = run("check", "--figures", self.figures, self.put("doc.md", DOC))
        self.assertEqual(r.returncode, 0, r.stderr)

    def test_a_changed_number_or_an_unknown_figure_fails_with_its_line(self):
        cases = [
            ("a changed size", DOC.replace("52,816<", "52,576<"),
             "doc.md:1: quotes size.code_segment as 52,576, the figures file has 52,816"),
            ("a changed count", DOC.replace("660<", "714<"),
             "doc.md:2: quotes size.block_paragraphs as 714, the figures file has 660"),
            ("a changed time", DOC.replace("takes 1<", "takes 3<"),
             "doc.md:2: quotes bench.install_ticks.c20000 as 3, the figures file has 1"),
            ("a figure the file lacks", DOC + "About 300<!-- size.memory_needed_kb --> KB.\n",
             "doc.md:3: quotes size.memory_needed_kb, which the figures file does not hold"),
        ]
        for what, text, complaint in cases:
            with self.subTest(what):
                r = run("check", "--figures", self.figures, self.put("doc.md", text))
                self.assertEqual(r.returncode, 1)
                self.assertIn(complaint, r.stderr)
                self.assertIn("--target figures", r.stderr)

    def test_a_figures_file_behind_the_current_build_fails(self):
        current = self.put("current.txt", "size.code_segment = 52,900\nsize.block_paragraphs = 660\n")
        r = run("check", "--figures", self.figures, "--current", current, self.put("doc.md", DOC))
        self.assertEqual(r.returncode, 1)
        self.assertIn("size.code_segment is '52,816', the current build gives '52,900'", r.stderr)

    def test_update_takes_the_current_build_and_rewrites_the_quotes(self):
        current = self.put("current.txt", "size.code_segment = 52,900\n")
        doc = self.put("doc.md", DOC.replace("660<", "714<"))
        self.assertEqual(run("update", "--figures", self.figures, "--current", current, doc).returncode, 0)
        with open(doc, encoding="utf-8") as f:
            text = f.read()
        self.assertIn("The code segment is 52,900<!-- size.code_segment --> bytes", text)
        self.assertIn("is 660<!-- size.block_paragraphs --> paragraphs", text)
        self.assertIn("bench.install_ticks.c20000 = 1", open(self.figures).read())  # kept
        self.assertEqual(run("check", "--figures", self.figures, "--current", current, doc).returncode, 0)

    def test_the_repositorys_documents_quote_the_figures_file(self):
        docs = [os.path.join(ROOT, "README.md")] + sorted(glob.glob(os.path.join(ROOT, "docs", "*.md")))
        r = run("check", "--figures", os.path.join(ROOT, "docs", "figures.txt"), *docs)
        self.assertEqual(r.returncode, 0, r.stderr)


if __name__ == "__main__":
    unittest.main()
