"""Runs a source check of tools/ on a small tree written into a temporary directory."""
import pathlib
import subprocess
import sys
import tempfile

TOOLS = pathlib.Path(__file__).resolve().parents[2] / "tools"


def run_on_tree(checker, files):
    """files: path inside the tree -> text. Returns the finished process (code, stderr)."""
    with tempfile.TemporaryDirectory() as tmp:
        src = pathlib.Path(tmp)
        for name, text in files.items():
            (src / name).parent.mkdir(parents=True, exist_ok=True)
            (src / name).write_text(text)
        return subprocess.run([sys.executable, str(TOOLS / checker), str(src)], capture_output=True, text=True)
