#!/usr/bin/env python3
"""Names the project functions the program never reaches.

scripts/unreached.sh builds the program with every function in a section of
its own and every project library linked whole, and lets the linker drop
every section nothing reaches (--gc-sections, --print-gc-sections). This
script reads what the linker dropped and fails on each project function not
in the reviewed list.

  unreached.py --gc-log FILE --binary FILE --project-files REGEX --allowed FILE
      FILE         the link's output, with the linker's "removing unused
                   section" lines (lld's and GNU ld's forms)
      --binary     the linked program: a function it still defines is
                   reached, whatever copy of it the linker dropped
      --project-files
                   which input files are the project's: a regular expression
                   searched in the archive or object path the linker names
      --allowed    the reviewed list: "<pattern> | <reason>" a line; '#'
                   starts a comment line
  unreached.py --self-test [--cxx COMPILER]
      builds a small program of two libraries in a scratch folder, one of
      them with a function only a test calls, and expects the check to name
      that function and nothing else

Which functions count:
  - only code sections (.text.*) of the project's input files; data and the
    outside libraries' code are not looked at;
  - a function is reported by its demangled name once, whatever number of
    copies or variants (complete and base constructors, say) were dropped;
  - an inline function, a template instance or a compiler-made function from
    a header is emitted into every object that uses it (a COMDAT group or a
    weak symbol): the linker keeps one copy and drops the others, so a name
    counts as unreached only when the program defines no external symbol of
    that demangled name. A file-local function (static or in an anonymous
    namespace) is always its object's own: its dropped copy counts;
  - a name whose outermost scope is the standard library's, Qt's, gRPC's or
    protobuf's (std::vector<Drawing::Color>::push_back, qHash(QString)) is
    outside code instantiated here, unless the project declares a class or
    namespace of that name itself;
  - a lambda or local class counts as its enclosing function's.

Patterns of the reviewed list match the demangled name without its return
type and parameters ("CZentavialApp::SetPatrolTimer", "ServerCallWrappers::*")
or the whole demangled name; '*' matches any text, '?' any one character.
An entry that matches nothing dropped is printed as stale, so that the list
can be pruned, but does not fail the check.

Exit status 1 when a project function is unreached and not listed.
"""

import argparse
import fnmatch
import os
import re
import shutil
import subprocess
import sys
import tempfile

LLD_LINE = re.compile(r"removing unused section (.+):\((\.[^()]*)\)\s*$")
GNU_LINE = re.compile(r"removing unused section '([^']+)' in file '([^']+)'")

# Outermost scopes of outside code that templates and inline functions bring
# into the project's objects.
# Qt's names may also be the project's own (QtStrings): those count as
# outside only when the project declares no class or namespace of the name.
# The project reopens namespace std for its hash specialisations, so the
# others, with the names reserved to the compiler and its library, count as
# outside always.
OUTSIDE_SCOPE = re.compile(r"^(std|__\w*|_[A-Z]\w*|grpc\w*|google|absl|protobuf\w*|mi_\w*)$")
QT_SCOPE = re.compile(r"^(Q[A-Z]\w*|Qt[A-Z]?\w*|q[A-Z_]\w*|qt_\w*)$")

# A definition, not a forward declaration: "class QPalette;" declares no class
# of the project's.
PROJECT_DECLARATION = re.compile(
    r"\b(?:class|struct|union|namespace|enum(?:\s+class)?)\s+([A-Za-z_]\w*)\s*(?:final\s*)?(?:[:{]|$)", re.M)

STANDARD_SUBSTITUTIONS = {"St", "Sa", "Sb", "Ss", "Si", "So", "Sd"}


def read_gc_log(path):
    """(input file, section) of every section the linker dropped."""
    removed = []
    with open(path, encoding="utf-8", errors="replace") as log:
        for line in log:
            match = LLD_LINE.search(line)
            if match:
                removed.append((match.group(1), match.group(2)))
                continue
            match = GNU_LINE.search(line)
            if match:
                # GNU ld names a COMDAT member with its group: ".text.f[f]".
                removed.append((match.group(2), re.sub(r"\[[^\[\]]*\]$", "", match.group(1))))
    return removed


def function_symbol(section):
    """The symbol of a function's own section, or None for other sections."""
    if not section.startswith(".text."):
        return None
    name = section[len(".text."):]
    for prefix in ("unlikely.", "hot.", "startup.", "exit."):
        if name.startswith(prefix) and len(name) > len(prefix):
            name = name[len(prefix):]
            break
    return name or None


def _source_name(mangled, i):
    """(identifier, next index) of a <length><identifier> at i, or None."""
    j = i
    while j < len(mangled) and mangled[j].isdigit():
        j += 1
    if j == i:
        return None
    length = int(mangled[i:j])
    return mangled[j:j + length], j + length


def outermost_scope(mangled):
    """The outermost name of a mangled function: its namespace or class, its
    own name at global scope, or the first type it takes for an operator at
    global scope. "" when it names none."""
    if not mangled.startswith("_Z"):
        return mangled
    i = 2
    while True:
        if mangled.startswith("T", i) and i + 1 < len(mangled):
            kind = mangled[i + 1]
            if kind in "hv":
                # A thunk: its offsets, then the function it adjusts for.
                i += 2
                parts = 1 if kind == "h" else 2
                for _ in range(parts):
                    while i < len(mangled) and mangled[i] != "_":
                        i += 1
                    i += 1
                continue
            if kind == "c":
                return ""
            if kind in "WH":
                i += 2
                continue
        if mangled.startswith("L", i):
            i += 1
            continue
        if mangled.startswith("Z", i):
            # A local entity: its scope is that of the enclosing function.
            i += 1
            continue
        if mangled.startswith("N", i):
            i += 1
            while i < len(mangled) and mangled[i] in "rVKRO":
                i += 1
            continue
        break
    if mangled[i:i + 2] in STANDARD_SUBSTITUTIONS:
        return "std"
    name = _source_name(mangled, i)
    if name:
        return name[0]
    # An operator or conversion at global scope: the first type it names.
    rest = mangled[i:]
    for k in range(len(rest)):
        if rest[k].isdigit() and (k == 0 or not rest[k - 1].isdigit()):
            name = _source_name(rest, k)
            if name and re.match(r"[A-Za-z_]", name[0]):
                return name[0]
        if rest[k:k + 2] in STANDARD_SUBSTITUTIONS:
            return "std"
    return ""


def project_declared_names(roots):
    """Every class, struct, union, enum and namespace name declared under roots."""
    names = set()
    for root in roots:
        for folder, _, files in os.walk(root):
            for file in files:
                if not file.endswith((".h", ".hpp", ".cpp", ".inl", ".inc")):
                    continue
                try:
                    with open(os.path.join(folder, file), encoding="utf-8", errors="replace") as source:
                        names.update(PROJECT_DECLARATION.findall(source.read()))
                except OSError:
                    pass
    return names


def is_outside(scope, project_names):
    # No scope to read: an operator on built-in types (placement new, say).
    if not scope:
        return True
    if scope == "_GLOBAL__N_1":
        return False
    if OUTSIDE_SCOPE.match(scope):
        return True
    return bool(QT_SCOPE.match(scope)) and scope not in project_names


def demangler():
    """LLVM's demangler where there is one: binutils' c++filt leaves some of
    clang's template arguments (addresses of array elements) mangled."""
    for name in ("llvm-cxxfilt", "llvm-cxxfilt-14"):
        if shutil.which(name):
            return name
    return "c++filt"


def demangle(names):
    """Demangled form of each name, in order."""
    if not names:
        return []
    result = subprocess.run([demangler()], input="\n".join(names) + "\n", capture_output=True, text=True, check=True)
    lines = result.stdout.split("\n")
    return lines[:len(names)]


def defined_external_symbols(binary):
    result = subprocess.run(["nm", "-g", "--defined-only", binary], capture_output=True, text=True, check=True)
    symbols = []
    for line in result.stdout.splitlines():
        parts = line.split()
        if len(parts) >= 3:
            symbols.append(parts[2])
    return symbols


def _operator_end(text, i):
    """Index past an "operator..." token starting at i."""
    j = i + len("operator")
    if text.startswith("()", j) or text.startswith("[]", j):
        return j + 2
    while j < len(text) and text[j] in "<>=!+-*/%^&|~,":
        j += 1
    return j


def bare_name(demangled):
    """The demangled name without its return type, parameters and qualifiers."""
    depth = 0
    last_open = -1
    last_space = -1
    i = 0
    while i < len(demangled):
        if demangled.startswith("operator", i) and (i == 0 or not (demangled[i - 1].isalnum() or demangled[i - 1] == "_")):
            i = _operator_end(demangled, i)
            continue
        c = demangled[i]
        if c in "(<[{":
            if c == "(" and depth == 0:
                last_open = i
            depth += 1
        elif c in ")>]}":
            depth = max(depth - 1, 0)
        elif c == " " and depth == 0 and last_open < 0:
            last_space = i
        i += 1
    name = demangled[:last_open] if last_open > 0 else demangled
    name = name.replace("[abi:cxx11]", "")
    if 0 <= last_space < len(name):
        name = name[last_space + 1:]
    return name


class AllowedEntry:
    def __init__(self, line_number, pattern, reason):
        self.line_number = line_number
        self.pattern = pattern
        self.reason = reason
        self.matched = False

    def matches(self, demangled):
        return fnmatch.fnmatchcase(bare_name(demangled), self.pattern) or fnmatch.fnmatchcase(demangled, self.pattern)


def read_allowed(path):
    entries = []
    problems = []
    with open(path, encoding="utf-8") as listing:
        for number, line in enumerate(listing, 1):
            text = line.strip()
            if not text or text.startswith("#"):
                continue
            pattern, separator, reason = text.partition(" | ")
            if not separator or not pattern.strip() or not reason.strip():
                problems.append(f"{path}:{number}: an entry is \"<pattern> | <reason>\"")
                continue
            entries.append(AllowedEntry(number, pattern.strip(), reason.strip()))
    return entries, problems


def unreached_functions(removed, kept_symbols, project_files, project_names):
    """{demangled name: sorted input files} of the project functions no copy
    of which the program keeps."""
    candidates = []
    for file, section in removed:
        if not project_files.search(file):
            continue
        symbol = function_symbol(section)
        if not symbol or is_outside(outermost_scope(symbol), project_names):
            continue
        candidates.append((symbol, file))
    kept = set(demangle(kept_symbols))
    demangled = demangle([symbol for symbol, _ in candidates])
    found = {}
    for (symbol, file), name in zip(candidates, demangled):
        if name in kept:
            continue
        found.setdefault(name, set()).add(os.path.basename(file))
    return {name: sorted(files) for name, files in found.items()}


def check(gc_log, binary, project_files, allowed_path, source_roots, out=sys.stdout):
    removed = read_gc_log(gc_log)
    if not removed:
        print(f"{gc_log}: no \"removing unused section\" lines: was the program linked with --print-gc-sections?",
              file=out)
        return 2
    entries, problems = read_allowed(allowed_path)
    for problem in problems:
        print(problem, file=out)
    found = unreached_functions(removed, defined_external_symbols(binary), re.compile(project_files),
                                project_declared_names(source_roots))
    failures = []
    for name in sorted(found):
        allowed = False
        for entry in entries:
            if entry.matches(name):
                entry.matched = True
                allowed = True
        if not allowed:
            failures.append(name)
    print(f"unreached project functions: {len(found)}; reviewed list: {len(entries)} entries; "
          f"not listed: {len(failures)}", file=out)
    for entry in entries:
        if not entry.matched:
            print(f"{allowed_path}:{entry.line_number}: stale, nothing unreached matches: {entry.pattern}", file=out)
    for name in failures:
        print(f"unreached: {name}   [{', '.join(found[name])}]", file=out)
    if failures:
        print("Each function above is in a project library but the program never reaches it: wire it, remove it, "
              f"or list it with its reason in {allowed_path}.", file=out)
    return 1 if failures or problems else 0


# The self-test's fixture: a program over two libraries of its own, and an
# outside library. station.cpp's OnlyTested is called by station_test only.
FIXTURE = {
    "engine/Shared.h": """#pragma once
namespace engine {
inline int Twice(int x) { return 2 * x; }
template <class T> T Square(T x) { return x * x; }
}
""",
    "engine/Shared.cpp": """#include "engine/Shared.h"
namespace engine {
int Used(int x) { return Twice(x) + Square<int>(x); }
}
""",
    "station/Station.h": """#pragma once
namespace station {
class Station {
public:
    int Used(int x) const;
    int OnlyTested(int x) const;
};
}
""",
    "station/Station.cpp": """#include "station/Station.h"
#include "engine/Shared.h"
#include <vector>
namespace engine { int Used(int x); }
namespace station {
int Station::Used(int x) const { return engine::Used(x) + engine::Twice(x); }
int Station::OnlyTested(int x) const {
    std::vector<long> values{x, x};
    return engine::Twice(x) + static_cast<int>(engine::Square<long>(values.back()));
}
}
""",
    "outside/Outside.cpp": """namespace outside {
int Unused(int x) { return x + 1; }
}
""",
    "main.cpp": """#include "station/Station.h"
int main(int argc, char**) { return station::Station().Used(argc); }
""",
    "station_test.cpp": """#include "station/Station.h"
int main(int argc, char**) { return station::Station().OnlyTested(argc) == 0 ? 1 : 0; }
""",
}


def self_test(cxx):
    scratch = tempfile.mkdtemp(prefix="unreached-self-test-")
    failures = []
    try:
        for path, text in FIXTURE.items():
            full = os.path.join(scratch, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as file:
                file.write(text)
        # Both linkers' lists, lld's and GNU ld's, where they are installed.
        linkers = [(name, [f"-fuse-ld={option}"]) for name, option, program in
                   (("lld", "lld", "ld.lld"), ("GNU ld", "bfd", "ld.bfd")) if shutil.which(program)] or [("", [])]

        def run(arguments):
            subprocess.run(arguments, cwd=scratch, check=True)

        flags = ["-std=c++20", "-O0", "-g0", "-ffunction-sections", "-fdata-sections", "-I", scratch]
        os.makedirs(os.path.join(scratch, "src"))
        for stem in ("engine/Shared", "station/Station", "outside/Outside", "main", "station_test"):
            run([cxx, *flags, "-c", f"{stem}.cpp", "-o", f"{stem}.o"])
        run(["ar", "rcs", "src/libengine.a", "engine/Shared.o"])
        run(["ar", "rcs", "src/libstation.a", "station/Station.o"])
        run(["ar", "rcs", "liboutside.a", "outside/Outside.o"])
        # The test is an ordinary program of the tree: it reaches OnlyTested.
        run([cxx, *linkers[0][1], "-o", "station_test", "station_test.o", "src/libstation.a", "src/libengine.a"])

        def link(index):
            name, option = linkers[index]
            program = os.path.join(scratch, f"program{index}")
            result = subprocess.run(
                [cxx, *option, "-o", program, "main.o", "-Wl,--whole-archive", "src/libstation.a",
                 "src/libengine.a", "liboutside.a", "-Wl,--no-whole-archive", "-Wl,--gc-sections",
                 "-Wl,--print-gc-sections"],
                cwd=scratch, capture_output=True, text=True, check=True)
            gc_log = os.path.join(scratch, f"gc{index}.log")
            with open(gc_log, "w", encoding="utf-8") as file:
                file.write(result.stdout + result.stderr)
            return name, gc_log, program

        def check_with(allowed_text, linked):
            allowed = os.path.join(scratch, "allowed.txt")
            with open(allowed, "w", encoding="utf-8") as file:
                file.write(allowed_text)
            report = os.path.join(scratch, "report.txt")
            with open(report, "w", encoding="utf-8") as out:
                status = check(linked[1], linked[2], r"(^|/)src/", allowed, [scratch], out)
            with open(report, encoding="utf-8") as file:
                return status, file.read()

        first = None
        for index in range(len(linkers)):
            linked = link(index)
            first = first or linked
            status, text = check_with("# nothing reviewed\n", linked)
            if status != 1:
                failures.append(f"{linked[0]}: an unlisted test-only function: exit {status}, expected 1")
            reported = [line.split("   [")[0][len("unreached: "):] for line in text.splitlines()
                        if line.startswith("unreached: ")]
            expected = ["long engine::Square<long>(long)", "station::Station::OnlyTested(int) const"]
            if reported != expected:
                failures.append(f"{linked[0]}: reported {reported}, expected {expected}:\n{text}")
        linked = first

        status, text = check_with("station::Station::OnlyTested | called by its test only\n"
                                  "engine::Square<long> | only OnlyTested squares a long\n"
                                  "station::Station::Gone | no longer in the tree\n", linked)
        if status != 0:
            failures.append(f"a reviewed list naming both: exit {status}, expected 0:\n{text}")
        if "stale, nothing unreached matches: station::Station::Gone" not in text:
            failures.append(f"a stale entry was not printed:\n{text}")

        status, text = check_with("station::Station::OnlyTested without a reason\n", linked)
        if status != 1 or "an entry is" not in text:
            failures.append(f"an entry without its reason: exit {status}, expected 1:\n{text}")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    for failure in failures:
        print(f"self-test: {failure}")
    if not failures:
        print("self-test: the test-only function and its template are reported, shared inline code, the "
              "standard library's and the outside library's are not; listing them passes "
              f"(linked with {', '.join(name for name, _ in linkers) or 'the default linker'})")
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--gc-log")
    parser.add_argument("--binary")
    parser.add_argument("--project-files")
    parser.add_argument("--allowed")
    parser.add_argument("--source-root", action="append", default=[],
                        help="a folder of the project's sources (for the names it declares); repeatable")
    parser.add_argument("--self-test", action="store_true")
    parser.add_argument("--cxx", default=os.environ.get("CXX", "c++"))
    arguments = parser.parse_args()
    if arguments.self_test:
        return self_test(arguments.cxx)
    for needed in ("gc_log", "binary", "project_files", "allowed"):
        if not getattr(arguments, needed):
            parser.error(f"--{needed.replace('_', '-')} is needed")
    return check(arguments.gc_log, arguments.binary, arguments.project_files, arguments.allowed,
                 arguments.source_root)


if __name__ == "__main__":
    sys.exit(main())
