#!/usr/bin/env python3
"""Checks every #include in src/, tools/ and tests/ against the layer table.

The table is the one under "## Layers" in ARCHITECTURE.md; nothing else here
knows which folder may include which.

  check-layers.py [--root DIR]   check the tree at DIR (default: this repository)
  check-layers.py --cycles [--root DIR]
                                 list every include cycle, inside folders too
  check-layers.py --self-test    plant wrong includes in scratch trees and
                                 expect each one to be reported

Rules:
  - a file in a table folder may include its own folder and, transitively,
    the folders its row builds on;
  - a folder whose "Outside headers" cell says "standard C++ only" includes
    nothing from outside the project but the C++ standard library and the
    compiler's SSE2 intrinsics (<emmintrin.h>, which x86-64 always has; its
    users keep a portable path beside it);
  - tests/<folder> follows the row of <folder> (tests/ioserver-sim that of
    tools/ioserver-sim) unless tests/<folder> has a row of its own; tests may
    also include anything under tests/ and GoogleTest;
  - a subfolder row naming its parent's target is a part of that library: the
    parent builds on its parts, each part on what the parent builds on and on
    the sibling parts (`src/...` folders) its row names;
  - every source file of src/ and tools/, and every folder there with a
    CMakeLists.txt, belongs to a row, so a new library cannot slip past;
  - no include cycle runs through two folders. A header and the source of the
    same name beside it are one unit, so "a.h includes b.h, b.cpp includes
    a.h" is a cycle; it is shown as "a.h:3 -> b.h (b.cpp:7) -> a.h". A folder
    is the file's own directory (src/app and src/app/Host are two), except
    the engine, whose subfolders sort one library by concern.
Exit status 1 and one "file:line: reason" per crossing when a rule is broken.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

SOURCE_SUFFIXES = {".h", ".hh", ".hpp", ".inl", ".inc", ".def", ".ipp", ".c", ".cc", ".cpp", ".cxx"}
CHECKED_TREES = ("src", "tools", "tests")
# Where the build looks for "a/b.h": the including file's folder (quoted form
# only), then the include roots, which mirror these trees.
INCLUDE_BASES = ("src", "tools", "tests")
TEST_FRAMEWORK_PREFIXES = ("gtest/", "gmock/")

# The C++20 (and C++23) standard library, C compatibility headers in their
# <cname> form only.
STANDARD_HEADERS = set("""
algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv
cfloat charconv chrono cinttypes climits clocale cmath codecvt compare complex
concepts condition_variable coroutine csetjmp csignal cstdarg cstddef cstdint
cstdio cstdlib cstring ctime cuchar cwchar cwctype deque exception execution
expected filesystem flat_map flat_set format forward_list fstream functional
future generator initializer_list iomanip ios iosfwd iostream istream iterator
latch limits list locale map mdspan memory memory_resource mutex new numbers
numeric optional ostream print queue random ranges ratio regex
scoped_allocator semaphore set shared_mutex source_location span spanstream
sstream stack stacktrace stdexcept stdfloat stop_token streambuf string
string_view syncstream system_error thread tuple type_traits typeindex
typeinfo unordered_map unordered_set utility valarray variant vector version
""".split())

# What a standard-only folder may include besides the standard library.
INTRINSICS_HEADERS = {"emmintrin.h"}

# Folders counted whole by the cycle rule: the engine's subfolders include
# each other by design.
WHOLE_FOLDERS = ("src/Mimics/DrawingLib", "tests/Mimics/DrawingLib")

INCLUDE_RE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
STANDARD_ONLY_RE = re.compile(r"standard C\+\+ only", re.IGNORECASE)


class TableError(Exception):
    pass


class Row:
    def __init__(self, folder, names, builds_on, standard_only):
        self.folder = folder
        self.names = names
        self.builds_on = builds_on
        self.standard_only = standard_only
        self.reach = set()

    def include_prefix(self):
        """The path this folder's headers are included by ("Mimics/DrawingLib")."""
        base, _, rest = self.folder.partition("/")
        return rest if base in INCLUDE_BASES and rest else None


def read_table(architecture):
    lines = architecture.read_text(encoding="utf-8").splitlines()
    try:
        start = next(i for i, line in enumerate(lines) if line.strip() == "## Layers")
    except StopIteration:
        raise TableError(f'{architecture}: no "## Layers" section')
    table = []
    for number, line in enumerate(lines[start + 1:], start + 2):
        if line.startswith("## "):
            break
        if line.lstrip().startswith("|"):
            table.append((number, [cell.strip() for cell in line.strip().strip("|").split("|")]))
        elif table:
            break
    if len(table) < 3:
        raise TableError(f"{architecture}:{start + 1}: the Layers section holds no table")

    header = [cell.lower() for cell in table[0][1]]

    def column(title):
        for index, cell in enumerate(header):
            if cell.startswith(title):
                return index
        raise TableError(f'{architecture}:{table[0][0]}: the Layers table has no "{title}" column')

    folder_col, target_col = column("folder"), column("target")
    builds_col, outside_col = column("builds on"), column("outside")

    rows, by_name, by_folder = [], {}, {}
    for number, cells in table[2:]:
        if len(cells) != len(header):
            raise TableError(f"{architecture}:{number}: expected {len(header)} cells")
        folders = re.findall(r"`([^`]+)`", cells[folder_col])
        if len(folders) != 1:
            raise TableError(f"{architecture}:{number}: one `folder` per row")
        row = Row(folders[0].rstrip("/"), re.findall(r"`([^`]+)`", cells[target_col]),
                  re.findall(r"`([^`]+)`", cells[builds_col]),
                  bool(STANDARD_ONLY_RE.search(cells[outside_col])))
        row.line = number
        rows.append(row)
        by_folder[row.folder] = row
        for name in row.names:
            by_name.setdefault(name, []).append(row)

    # A subfolder row naming its parent's target is a part of that library:
    # the parent sits on its parts, and each part on what the parent builds
    # on plus the sibling parts its row names.
    for row in rows:
        row.parts, row.owner = [], None
    for row in rows:
        for other in rows:
            if other is not row and row.folder.startswith(other.folder + "/") and set(row.names) & set(other.names):
                if row.owner is None or len(other.folder) > len(row.owner.folder):
                    row.owner = other
    for row in rows:
        if row.owner:
            row.owner.parts.append(row)

    def direct(row):
        built = []
        for name in row.builds_on:
            if name in by_folder:
                built.append(by_folder[name])
            elif name in by_name:
                built.extend(by_name[name])
            else:
                raise TableError(f"{architecture}:{row.line}: `{name}` is no target or folder of the table")
        return built

    for row in rows:
        row.direct = direct(row)
    for row in rows:
        pending = [row]
        while pending:
            current = pending.pop()
            if current.folder in row.reach:
                continue
            row.reach.add(current.folder)
            pending.extend(current.direct)
            pending.extend(current.parts)
            if current.owner:
                pending.extend(current.owner.direct)
    for row in rows:
        for built in row.direct:
            if row.folder in built.reach or built is row:
                raise TableError(f"{architecture}:{row.line}: {row.folder} and {built.folder} build on each other")
    return rows


def longest_row(rows, path):
    best = None
    for row in rows:
        if path == row.folder or path.startswith(row.folder + "/"):
            if best is None or len(row.folder) > len(best.folder):
                best = row
    return best


def row_of_file(rows, path):
    """The row a file follows, and whether it is a test file."""
    if path.startswith("tests/"):
        own = longest_row([r for r in rows if r.folder.startswith("tests/")], path)
        if own:
            return own, True
        mirrored = path[len("tests/"):]
        for base in ("src", "tools"):
            row = longest_row([r for r in rows if r.folder.startswith(base + "/")], f"{base}/{mirrored}")
            if row:
                return row, True
        return None, True
    return longest_row(rows, path), False


_resolved = {}


def resolve(root, rows, includer, name, quoted):
    """What an include names: ("file", repo path), ("folder", row) or ("outside", None)."""
    # Both passes over the tree ask the same questions; the answers depend on
    # the including folder only for quoted names.
    key = (root, includer.parent if quoted else None, name)
    if key not in _resolved:
        _resolved[key] = _resolve(root, rows, includer, name, quoted)
    return _resolved[key]


def _resolve(root, rows, includer, name, quoted):
    candidates = [includer.parent / name] if quoted else []
    candidates += [root / base / name for base in INCLUDE_BASES]
    for candidate in candidates:
        if candidate.is_file():
            resolved = Path(os.path.normpath(candidate))
            try:
                return "file", resolved.relative_to(root).as_posix()
            except ValueError:
                return "outside", None
    leaf = name.rsplit("/", 1)[-1]
    # Generated code: protobuf from the folder holding the .proto, Qt's
    # moc/uic output from the including folder itself.
    for suffix in (".grpc.pb.h", ".pb.h"):
        if leaf.endswith(suffix):
            stem = leaf[: -len(suffix)]
            for row in rows:
                if (root / row.folder / f"{stem}.proto").is_file():
                    return "folder", row
    if leaf.startswith(("moc_", "ui_", "qrc_")) or leaf.endswith(".moc"):
        return "generated", None
    # A header that does not exist (yet) still belongs to the folder it names.
    best = None
    for row in rows:
        prefix = row.include_prefix()
        if prefix and name.startswith(prefix + "/") and (best is None or len(prefix) > len(best.include_prefix())):
            best = row
    if best:
        return "folder", best
    return "outside", None


def source_files(root):
    for tree in CHECKED_TREES:
        base = root / tree
        if not base.is_dir():
            continue
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames[:] = sorted(d for d in dirnames if not (tree == "tests" and d == "data"))
            for filename in sorted(filenames):
                path = Path(dirpath) / filename
                if path.suffix in SOURCE_SUFFIXES or filename == "CMakeLists.txt":
                    yield path


def read_includes(path):
    """(line number, quoted, name) of each #include of a file."""
    text = path.read_text(encoding="utf-8", errors="replace")
    for number, line in enumerate(text.splitlines(), 1):
        match = INCLUDE_RE.match(line)
        if match:
            yield number, match.group(1) == '"', match.group(2).strip()


def check(root):
    _resolved.clear()  # a new run may see files an earlier one did not
    architecture = root / "ARCHITECTURE.md"
    rows = read_table(architecture)
    problems = []
    checked = 0
    for path in source_files(root):
        relative = path.relative_to(root).as_posix()
        row, is_test = row_of_file(rows, relative)
        if path.name == "CMakeLists.txt":
            folder = path.parent.relative_to(root).as_posix()
            if not is_test and (row is None or row.folder != folder):
                problems.append(f"{relative}:1: {folder} builds a library but has no row in the "
                                f"Layers table of ARCHITECTURE.md")
            continue
        if row is None:
            problems.append(f"{relative}:1: its folder has no row in the Layers table of ARCHITECTURE.md")
            continue
        checked += 1
        for number, quoted, name in read_includes(path):
            shown = f'"{name}"' if quoted else f"<{name}>"
            kind, target = resolve(root, rows, path, name, quoted)
            if kind == "generated":
                continue
            if kind == "file":
                if is_test and target.startswith("tests/"):
                    continue
                target_row, _ = row_of_file(rows, target)
                if target.startswith("tests/"):
                    problems.append(f"{relative}:{number}: {shown} is test code; {row.folder} is not")
                    continue
                if target_row is None:
                    problems.append(f"{relative}:{number}: {shown} lies in no folder of the Layers table")
                    continue
                kind, target = "folder", target_row
            if kind == "folder":
                if target.folder not in row.reach:
                    problems.append(f"{relative}:{number}: {shown} belongs to {target.folder}, "
                                    f"which {row.folder} does not build on")
                continue
            if row.standard_only:
                standard = not quoted and (name in STANDARD_HEADERS or name in INTRINSICS_HEADERS)
                framework = is_test and not quoted and name.startswith(TEST_FRAMEWORK_PREFIXES)
                if not (standard or framework):
                    problems.append(f"{relative}:{number}: {shown} is not standard C++; "
                                    f"{row.folder} includes only the standard library")
    for cycle in include_cycles(root, rows):
        if cycle.crosses_folders:
            file, line, _ = cycle.steps[0]
            problems.append(f"{file}:{line}: include cycle across folders "
                            f"{', '.join(cycle.folders)}: {cycle.chain()}")
    return checked, problems


def folder_of(path):
    """The folder a file counts in for the cycle rule."""
    for whole in WHOLE_FOLDERS:
        if path.startswith(whole + "/"):
            return whole
    return path.rsplit("/", 1)[0]


def unit_of(path):
    """A header and its source are one unit: the path without its suffix."""
    stem, dot, suffix = path.rpartition(".")
    return stem if dot and "/" not in suffix and f".{suffix}" in SOURCE_SUFFIXES else path


class Cycle:
    """One include cycle: steps of (including file, line, included file)."""

    def __init__(self, steps, members):
        self.steps = steps
        self.members = members
        self.folders = sorted({folder_of(file) for file, _, _ in steps})
        self.crosses_folders = len(self.folders) > 1

    def chain(self):
        parts = [f"{self.steps[0][0]}:{self.steps[0][1]}"]
        for (_, _, reached), (file, line, _) in zip(self.steps, self.steps[1:]):
            parts.append(f"{reached}:{line}" if file == reached else f"{reached} ({file}:{line})")
        parts.append(self.steps[-1][2])
        return " -> ".join(parts)


def include_graph(root, rows):
    """unit -> {included unit: (including file, line, included file)}, first include of each pair."""
    graph = {}
    for path in source_files(root):
        if path.name == "CMakeLists.txt":
            continue
        relative = path.relative_to(root).as_posix()
        edges = graph.setdefault(unit_of(relative), {})
        for number, quoted, name in read_includes(path):
            kind, target = resolve(root, rows, path, name, quoted)
            if kind != "file" or unit_of(target) == unit_of(relative):
                continue
            step = (relative, number, target)
            if unit_of(target) not in edges or step < edges[unit_of(target)]:
                edges[unit_of(target)] = step
            graph.setdefault(unit_of(target), {})
    return graph


def strong_components(graph):
    """Tarjan's strongly connected components of more than one unit, without recursion."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    for start in sorted(graph):
        if start in index:
            continue
        work = [(start, iter(sorted(graph[start])))]
        index[start] = low[start] = len(index)
        stack.append(start)
        on_stack.add(start)
        while work:
            unit, successors = work[-1]
            advanced = False
            for successor in successors:
                if successor not in index:
                    index[successor] = low[successor] = len(index)
                    stack.append(successor)
                    on_stack.add(successor)
                    work.append((successor, iter(sorted(graph[successor]))))
                    advanced = True
                    break
                if successor in on_stack:
                    low[unit] = min(low[unit], index[successor])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[unit])
            if low[unit] == index[unit]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == unit:
                        break
                if len(component) > 1:
                    found.append(sorted(component))
    return found


def shortest_path(graph, members, start, goal):
    """Units from start to goal inside members, both ends included."""
    previous = {start: None}
    queue = [start]
    for unit in queue:
        if unit == goal:
            break
        for successor in sorted(graph[unit]):
            if successor in members and successor not in previous:
                previous[successor] = unit
                queue.append(successor)
    path = [goal]
    while path[-1] != start:
        path.append(previous[path[-1]])
    return path[::-1]


def include_cycles(root, rows):
    """One cycle per strongly connected set of units: through a folder crossing when there is one, else
    through its first unit."""
    graph = include_graph(root, rows)
    cycles = []
    for component in strong_components(graph):
        members = set(component)
        edges = sorted((step, unit, target) for unit in component for target, step in graph[unit].items()
                       if target in members)
        crossing = [edge for edge in edges if folder_of(edge[0][0]) != folder_of(edge[0][2])]
        first = crossing[0] if crossing else next(edge for edge in edges if edge[1] == component[0])
        _, unit, target = first
        units = [unit] + shortest_path(graph, members, target, unit)
        steps = [graph[a][b] for a, b in zip(units, units[1:])]
        cycles.append(Cycle(steps, component))
    return cycles


# Scratch tree for --self-test: a few files per layer that follow the real
# table, so only the planted line can make the check fail.
CLEAN_TREE = {
    "proto/ioserver.proto": 'syntax = "proto3";\n',
    "src/platform/Mutex.h": "#pragma once\n#include <mutex>\n",
    "src/platform/QtPlatform/QtClipboard.h": '#pragma once\n#include "platform/Mutex.h"\n#include <QClipboard>\n',
    "src/Mimics/DrawingLib/ObjectModel/Object.h": '#pragma once\n#include "platform/Mutex.h"\n#include <vector>\n',
    "src/Mimics/DrawingLib/Xml/XmlReader.cpp":
        '#include "Mimics/DrawingLib/ObjectModel/Object.h"\n#include "../ObjectModel/Object.h"\n#include <string>\n',
    "src/Mimics/DrawingD2D/PainterRenderer.h": '#pragma once\n#include "Mimics/DrawingLib/ObjectModel/Object.h"\n',
    "src/Mimics/DrawingD2D/PainterRenderer.cpp":
        '#include "Mimics/DrawingD2D/PainterRenderer.h"\n#include "platform/QtPlatform/QtClipboard.h"\n'
        '#include <QPainter>\n#include "moc_PainterRenderer.cpp"\n',
    "src/SystemUtilities/IniFile.h": '#pragma once\n#include "platform/Mutex.h"\n#include <unistd.h>\n',
    "src/connection/IIoServer.h": '#pragma once\n#include "SystemUtilities/IniFile.h"\n',
    "src/connection/GrpcIoTransport.cpp": '#include "connection/IIoServer.h"\n#include "ioserver.grpc.pb.h"\n',
    "src/app/App.cpp": '#include "connection/IIoServer.h"\n#include "Mimics/DrawingD2D/PainterRenderer.h"\n',
    "src/app/App.h": '#pragma once\n#include "connection/IIoServer.h"\n',
    "src/app/AppState.h": '#pragma once\n#include "app/App.h"\n',
    "src/app/Host/HostRecord.h": "#pragma once\n",
    "src/app/Host/HostRecord.cpp": '#include "app/Host/HostRecord.h"\n#include "app/App.h"\n',
    "src/Mimics/DrawingLib/Xml/XmlReader.h": "#pragma once\n",
    "src/app/system/NativeSystem.h": "#pragma once\n",
    "src/app/station/StationIni.h": '#pragma once\n#include "app/system/NativeSystem.h"\n',
    "tests/app/station/StationIniTests.cpp": '#include "app/station/StationIni.h"\n#include "app/App.h"\n',
    "tools/ioserver-sim/Simulator.h": '#pragma once\n#include "connection/IIoServer.h"\n#include <grpcpp/grpcpp.h>\n',
    "tests/TestSupport/RecordingRenderer.h":
        '#pragma once\n#include "Mimics/DrawingLib/ObjectModel/Object.h"\n#include <QApplication>\n',
    "tests/Mimics/DrawingLib/ObjectModel/ObjectTests.cpp":
        '#include "Mimics/DrawingLib/ObjectModel/Object.h"\n#include "TestSupport/RecordingRenderer.h"\n'
        '#include <gtest/gtest.h>\n',
    "tests/connection/ClientTests.cpp": '#include "connection/IIoServer.h"\n#include "ioserver-sim/Simulator.h"\n',
    "tests/ioserver-sim/SimulatorTests.cpp": '#include "ioserver-sim/Simulator.h"\n',
}

# (file, planted line, what it shows); every plant must be reported at its line.
PLANTED = [
    ("src/Mimics/DrawingLib/ObjectModel/Object.h", '#include "connection/IIoServer.h"',
     "the engine reaching up a side branch"),
    ("src/Mimics/DrawingLib/Xml/XmlReader.cpp", "#include <QString>", "Qt in the engine"),
    ("src/Mimics/DrawingLib/Xml/XmlReader.cpp", "#include <sys/stat.h>", "a system header in the engine"),
    ("src/Mimics/DrawingLib/Xml/XmlReader.cpp", '#include "windows.h"', "an outside header in quotes"),
    ("src/platform/Mutex.h", '#include "QtPlatform/QtClipboard.h"', "a relative include into a nested library"),
    ("src/SystemUtilities/IniFile.h", "#include <connection/IIoServer.h>", "an upward include in angle brackets"),
    ("src/connection/IIoServer.h", '#include "ioserver-sim/Simulator.h"', "a library using a tool"),
    ("src/Mimics/DrawingD2D/PainterRenderer.cpp", '#include "SystemUtilities/IniFile.h"',
     "the renderer reaching the other branch"),
    ("src/Mimics/DrawingD2D/PainterRenderer.cpp", '#include "app/NotWrittenYet.h"',
     "a header that does not exist yet"),
    ("src/app/App.cpp", '#include "TestSupport/RecordingRenderer.h"', "product code using test code"),
    ("tests/Mimics/DrawingLib/ObjectModel/ObjectTests.cpp", '#include "Mimics/DrawingD2D/PainterRenderer.h"',
     "an engine test using the renderer"),
    ("tests/Mimics/DrawingLib/ObjectModel/ObjectTests.cpp", "#include <unistd.h>",
     "a system header in an engine test"),
    ("tests/ioserver-sim/SimulatorTests.cpp", '#include "app/App.h"', "a tool test reaching the shell"),
    ("src/Unlisted/Thing.cpp", "#include <string>", "a folder the table does not know"),
    ("src/Mimics/DrawingD2D/Extra/CMakeLists.txt", "zv_add_library(Extra)",
     "a nested library the table does not know"),
    ("src/app/App.h", '#include "app/Host/HostRecord.h"', "an include cycle between two folders"),
    ("src/app/station/StationIni.h", '#include "app/App.h"', "a part of a library reaching up to its parent folder"),
    ("src/app/system/NativeSystem.h", '#include "app/station/StationIni.h"',
     "a part reaching a sibling part its row does not build on"),
]

# (file, planted line, what it shows, the cycle --cycles must list); the
# check itself lets these pass.
PLANTED_CYCLES = [
    ("src/app/App.h", '#include "app/Host/HostRecord.h"', "a cycle between two folders through a source",
     "2 units across folders src/app, src/app/Host: "
     "src/app/App.h:3 -> src/app/Host/HostRecord.h (src/app/Host/HostRecord.cpp:2) -> src/app/App.h"),
    ("src/app/App.h", '#include "app/AppState.h"', "a cycle inside one folder",
     "2 units in src/app: src/app/App.h:3 -> src/app/AppState.h:2 -> src/app/App.h"),
    ("src/Mimics/DrawingLib/ObjectModel/Object.h", '#include "Mimics/DrawingLib/Xml/XmlReader.h"',
     "a cycle between the engine's subfolders",
     "2 units in src/Mimics/DrawingLib: src/Mimics/DrawingLib/ObjectModel/Object.h:4 -> "
     "src/Mimics/DrawingLib/Xml/XmlReader.h (src/Mimics/DrawingLib/Xml/XmlReader.cpp:1) -> "
     "src/Mimics/DrawingLib/ObjectModel/Object.h"),
]


def self_test(repository):
    script = Path(__file__).resolve()
    failures = []
    with tempfile.TemporaryDirectory(prefix="check-layers-") as scratch:
        scratch = Path(scratch)

        def make_tree(name, plant=None):
            tree = scratch / name
            tree.mkdir()
            shutil.copy(repository / "ARCHITECTURE.md", tree / "ARCHITECTURE.md")
            files = dict(CLEAN_TREE)
            planted_line = None
            if plant:
                path, line, _ = plant
                before = files.get(path, "")
                files[path] = before + line + "\n"
                planted_line = before.count("\n") + 1
            for path, text in files.items():
                (tree / path).parent.mkdir(parents=True, exist_ok=True)
                (tree / path).write_text(text, encoding="utf-8")
            return tree, planted_line

        def run(tree, *options):
            result = subprocess.run([sys.executable, str(script), "--root", str(tree), *options],
                                    capture_output=True, text=True)
            return result.returncode, result.stdout + result.stderr

        tree, _ = make_tree("clean")
        status, output = run(tree)
        if status != 0:
            failures.append(f"the clean scratch tree should pass:\n{output}")
        for index, plant in enumerate(PLANTED):
            path, line, what = plant
            tree, number = make_tree(f"case{index}", plant)
            status, output = run(tree)
            expected = f"{path}:{number}:"
            if status != 1 or expected not in output:
                failures.append(f"{what}: {line!r} in {path} should fail at {expected}\n{output}")
        status, output = run(scratch / "clean", "--cycles")
        if status != 0 or "0 include cycle(s)" not in output:
            failures.append(f"the clean scratch tree should hold no cycle:\n{output}")
        for index, plant in enumerate(PLANTED_CYCLES):
            path, line, what, listed = plant
            tree, _ = make_tree(f"cycle{index}", (path, line, what))
            status, output = run(tree, "--cycles")
            if status != 0 or listed not in output:
                failures.append(f"{what}: --cycles should list\n{listed}\n{output}")
            crosses = "across folders" in listed
            status, output = run(tree)
            if crosses != (status == 1) or crosses != ("include cycle" in output):
                failures.append(f"{what}: the check should {'' if crosses else 'not '}report it\n{output}")
    for failure in failures:
        print(f"FAILED {failure}")
    print(f"self-test: {len(PLANTED)} planted crossings, {len(PLANTED_CYCLES)} planted cycles, "
          f"{len(failures)} failure(s)")
    return 1 if failures else 0


def list_cycles(root):
    try:
        cycles = include_cycles(root, read_table(root / "ARCHITECTURE.md"))
    except TableError as error:
        print(error)
        return 2
    for cycle in cycles:
        where = "across folders " + ", ".join(cycle.folders) if cycle.crosses_folders else f"in {cycle.folders[0]}"
        print(f"{len(cycle.members)} units {where}: {cycle.chain()}")
        if len(cycle.members) > len(cycle.steps):
            print(f"    with {', '.join(sorted(set(cycle.members) - {unit_of(file) for file, _, _ in cycle.steps}))}")
    print(f"{len(cycles)} include cycle(s), {sum(c.crosses_folders for c in cycles)} across folders")
    return 0


def main():
    repository = Path(__file__).resolve().parent.parent
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", type=Path, default=repository)
    parser.add_argument("--self-test", action="store_true")
    parser.add_argument("--cycles", action="store_true", help="list every include cycle, inside folders too")
    arguments = parser.parse_args()
    if arguments.self_test:
        return self_test(repository)
    root = arguments.root.resolve()
    if arguments.cycles:
        return list_cycles(root)
    try:
        checked, problems = check(root)
    except TableError as error:
        print(error)
        return 2
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) or folder(s) cross the layers of ARCHITECTURE.md")
        return 1
    print(f"layers: {checked} files follow ARCHITECTURE.md")
    return 0


if __name__ == "__main__":
    sys.exit(main())
