#!/usr/bin/env python3
"""Fails when a source file includes a folder above its own.

The folders of src/ are layers, listed here from the bottom up. A file in src/FOLDER includes
only headers of its own folder and of the folders before it; so base/ includes nothing of
ours, and nothing but app/ itself includes app/. (Tests are not held to it: many drive the
whole main window.) Files that a folder's CMakeLists.txt adds to
talvenix_core include no widget header: neither QtWidgets nor QScintilla, nor a file of ours
from the GUI side.

Usage: tools/check_layers.py [REPOSITORY]   (prints each violation; exit status 1 if any)
"""
import pathlib
import re
import sys

LAYERS = ["base", "lsp", "widgets", "settings", "editor", "search", "project", "running",
          "debugger", "codeintel", "html", "app"]
RANK = {folder: rank for rank, folder in enumerate(LAYERS)}
OURS = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/([^"]+)"', re.M)
SYSTEM = re.compile(r'^\s*#\s*include\s+<([^>]+)>', re.M)
WIDGET_HEADERS = ("QtWidgets/", "Qsci/")


def sources_of(cmake_file, target):
    """The file names one target_sources(TARGET ...) block of a CMakeLists.txt lists."""
    text = cmake_file.read_text()
    names = []
    for block in re.findall(r"target_sources\(\s*%s\s+PRIVATE(.*?)\)" % target, text, re.S):
        names += block.split()
    return names


def widget_header_names():
    """Qt's own QtWidgets class headers (QWidget, QDialog, ...), from the installed Qt."""
    for root in ("/usr/include/x86_64-linux-gnu/qt6/QtWidgets", "/usr/include/qt6/QtWidgets",
                 "/usr/include/aarch64-linux-gnu/qt6/QtWidgets"):
        folder = pathlib.Path(root)
        if folder.is_dir():
            return {p.name for p in folder.iterdir() if p.name[:1] == "Q" and "." not in p.name}
    return set()


def main():
    repo = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    src = repo / "src"
    problems = []

    core, gui = set(), set()
    for folder in LAYERS:
        cmake = src / folder / "CMakeLists.txt"
        for side, names in ((core, sources_of(cmake, "talvenix_core")),
                            (gui, sources_of(cmake, "talvenix_gui"))):
            for name in names:
                stem = (src / folder / name).with_suffix("")
                side.update({stem.with_suffix(".cpp"), stem.with_suffix(".h")})
    widget_names = widget_header_names()

    def check(path, own_rank):
        text = path.read_text(errors="replace")
        where = path.relative_to(repo)
        for folder, header in OURS.findall(text):
            if folder not in RANK:
                problems.append(f"{where}: includes {folder}/{header}, not a folder of src/")
            elif RANK[folder] > own_rank:
                problems.append(f"{where}: includes {folder}/{header} from a layer above "
                                f"({folder} is above {LAYERS[own_rank]})")
            elif path in core and (src / folder / header) in gui:
                problems.append(f"{where}: a core file includes {folder}/{header} from the GUI side")
        if path in core:
            for header in SYSTEM.findall(text):
                if header.startswith(WIDGET_HEADERS) or header in widget_names:
                    problems.append(f"{where}: a core file includes the widget header <{header}>")

    for folder in LAYERS:
        for path in sorted((src / folder).glob("*")):
            if path.suffix in (".h", ".cpp"):
                check(path, RANK[folder])
    for path in sorted(src.glob("*/*")):
        if path.suffix in (".h", ".cpp") and path.parent.name not in RANK:
            problems.append(f"{path.relative_to(repo)}: src/{path.parent.name} is no known layer")

    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) break the layers: base < " + " < ".join(LAYERS[1:]))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
