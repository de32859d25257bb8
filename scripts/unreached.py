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
      --allowed    the reviewed list: "<function> | <reason>" a line; '#'
                   starts a comment line
  unreached.py --self-test [--cxx COMPILER]
      builds a small program of two libraries in a scratch folder, one of
      them with functions only a test calls, and expects the check to name
      those functions and nothing else, and to refuse stale, wildcard and
      ambiguous entries

Which functions count:
  - only code sections (.text.*) of the project's input files; data and the
    outside libraries' code are not looked at;
  - the project's objects are compiled with every inline function emitted,
    called or not (-femit-all-decls, -fkeep-inline-functions), so that an
    inline getter only tests call counts like any other function;
  - a function is reported by its demangled name once, whatever number of
    copies or variants (complete and base constructors, say) were dropped;
  - an inline function, a template instance or a compiler-made function from
    a header is emitted into every object that uses it (a COMDAT group or a
    weak symbol): the linker keeps one copy and drops the others, so a name
    counts as unreached only when the program defines no external symbol of
    that demangled name. A file-local function (static or in an anonymous
    namespace) is always its object's own: its dropped copy counts;
  - the instances of a template are one function, reached when the program
    keeps any of them, and named with "<*>" for their template arguments
    ("Drawing::ObjectRef<*>::ObjectRef");
  - a name in a scope the project does not declare (no class, struct,
    namespace or namespace-scope function of that name under the source
    roots) is outside code instantiated here: std::vector<...>::push_back,
    Qt's swap(QFont&, QFont&), the C library's issignaling, generated gRPC
    types; and so is the translation helper Qt's Q_OBJECT declares;
  - a lambda or local class counts as its enclosing function's, and only
    when that function is unreached itself.

Each entry of the reviewed list names one function: its qualified name
without return type ("CZentavialApp::SetPatrolTimer"), with its parameter
list where the name has overloads ("Drawing::Element::Element(Drawing::Element
const&)", as the report writes it); '*' stands for template arguments only
("Drawing::FormulaBinding<*>::IsActive"). The check fails on an entry that
names no function the program leaves unreached (stale), on an entry that
would name several (a '*' for members or names, a name with overloads and no
parameters) and on an entry without its reason.

Exit status 1 when a project function is unreached and not listed, or when an
entry of the list is faulty.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

LLD_LINE = re.compile(r"removing unused section (.+):\((\.[^()]*)\)\s*$")
GNU_LINE = re.compile(r"removing unused section '([^']+)' in file '([^']+)'")

# Outermost scopes of outside code that templates and inline functions bring
# into the project's objects, whatever the project declares: the project
# reopens namespace std for its hash specialisations. Every other scope is
# the project's only when the project declares it (Qt's names may also be the
# project's own: QtStrings).
OUTSIDE_SCOPE = re.compile(r"^(std|__\w*|_[A-Z]\w*|grpc\w*|google|absl|protobuf\w*|mi_\w*)$")

# A definition, not a forward declaration: "class QPalette;" declares no class
# of the project's.
PROJECT_DECLARATION = re.compile(
    r"\b(?:class|struct|union|namespace|enum(?:\s+class)?)\s+([A-Za-z_]\w*)\s*(?:final\s*)?(?:[:{]|$)", re.M)
# A function declared at namespace scope, which the project's layout starts
# in the first column ("inline void* LxGetViewFromWidget(QWidget*)"); calls in
# bodies are indented.
PROJECT_FUNCTION = re.compile(r"^(?:[A-Za-z_][\w:<>,*&\s]*?[\s*&])?([A-Za-z_]\w*)\s*\(", re.M)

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
    """Every class, struct, union, enum, namespace and namespace-scope function
    name declared under roots."""
    names = set()
    for root in roots:
        for folder, _, files in os.walk(root):
            for file in files:
                if not file.endswith((".h", ".hpp", ".cpp", ".inl", ".inc")):
                    continue
                try:
                    with open(os.path.join(folder, file), encoding="utf-8", errors="replace") as source:
                        text = source.read()
                except OSError:
                    continue
                names.update(PROJECT_DECLARATION.findall(text))
                names.update(PROJECT_FUNCTION.findall(text))
    return names


def is_outside(scope, project_names):
    """Whether a function of this outermost scope is outside code: a scope
    (or a function at global scope) the project does not declare comes with
    an outside header (Qt's swap(QFont&, QFont&), the C library's
    issignaling, generated gRPC types)."""
    # No scope to read: an operator on built-in types (placement new, say).
    if not scope:
        return True
    if scope == "_GLOBAL__N_1":
        return False
    if OUTSIDE_SCOPE.match(scope):
        return True
    return scope not in project_names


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
    """Index past an "operator..." token starting at i: its symbol, "()" or
    "[]", or the type of a conversion or the word of new and delete (up to
    the parameter list)."""
    j = i + len("operator")
    if text.startswith("()", j) or text.startswith("[]", j):
        return j + 2
    if text.startswith(" ", j):
        depth = 0
        while j < len(text) and not (text[j] == "(" and depth == 0):
            if text[j] in "<[":
                depth += 1
            elif text[j] in ">]":
                depth -= 1
            j += 1
        return j
    while j < len(text) and text[j] in "<>=!+-*/%^&|~,":
        j += 1
    return j


def _is_operator(text, i):
    return text.startswith("operator", i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_"))


ANONYMOUS_NAMESPACE = "(anonymous namespace)"
QUALIFIERS = re.compile(r"(?: const| volatile| &&| &| noexcept)*")


def split_name(demangled):
    """(name, parameters, rest) of a demangled function name: its qualified
    name without the return type, its parameter list with the qualifiers
    after it ("(int) const"; "" when there is none), and what follows them:
    "::$_0::operator()() const" when the whole names a local entity (a lambda
    or local class) of that function."""
    text = demangled.replace("[abi:cxx11]", "")
    depth = 0
    last_space = -1
    i = 0
    while i < len(text):
        if _is_operator(text, i):
            i = _operator_end(text, i)
            continue
        if text.startswith(ANONYMOUS_NAMESPACE, i):
            i += len(ANONYMOUS_NAMESPACE)
            continue
        c = text[i]
        if c == "(" and depth == 0:
            break
        if c in "(<[{":
            depth += 1
        elif c in ")>]}":
            depth = max(depth - 1, 0)
        elif c == " " and depth == 0:
            last_space = i
        i += 1
    name = text[last_space + 1:i]
    if i == len(text):
        return name, "", ""
    depth = 0
    j = i
    while j < len(text):
        if _is_operator(text, j):
            j = _operator_end(text, j)
            continue
        if text[j] == "(":
            depth += 1
        elif text[j] == ")":
            depth -= 1
            if depth == 0:
                break
        j += 1
    end = QUALIFIERS.match(text, j + 1).end()
    return name, text[i:end], text[end:]


def _stars_only_in_template_arguments(name):
    """Whether every '*' of an entry's name stands inside a template argument
    list (an operator's own '*' aside)."""
    depth = 0
    i = 0
    while i < len(name):
        if _is_operator(name, i):
            i = _operator_end(name, i)
            continue
        c = name[i]
        if c == "<":
            depth += 1
        elif c == ">":
            depth = max(depth - 1, 0)
        elif c == "*" and depth == 0:
            return False
        i += 1
    return True


class AllowedEntry:
    """One function of the reviewed list: its qualified name, where '*' may
    stand for template arguments ("Drawing::FormulaBinding<*>::IsActive": the
    member of every instance), and its parameter list where the name has
    overloads ("Drawing::Element::Element(Drawing::Element const&)"). The
    report writes every template argument list "<*>", so an entry names a
    function by the very same text: "A<*>::f" is not "A<*>::B<*>::f"."""

    def __init__(self, line_number, pattern, reason):
        self.line_number = line_number
        self.pattern = pattern
        self.reason = reason
        self.name, self.parameters, rest = split_name(pattern)
        self.valid = not rest and _stars_only_in_template_arguments(self.name)
        self.matches_found = []

    def matches(self, name, parameters):
        return self.name == name and (not self.parameters or self.parameters == parameters)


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
                problems.append(f"{path}:{number}: an entry is \"<function> | <reason>\"")
                continue
            entry = AllowedEntry(number, pattern.strip(), reason.strip())
            if not entry.valid:
                problems.append(f"{path}:{number}: {entry.pattern}: an entry names one function; '*' stands only "
                                "for template arguments, not for members, names or scopes")
                continue
            entries.append(entry)
    return entries, problems


def erase_template_arguments(name):
    """The name with each template argument list written "<*>": the one
    function of the source that every instance of it is."""
    parts = []
    depth = 0
    i = 0
    while i < len(name):
        if _is_operator(name, i):
            end = _operator_end(name, i)
            if depth == 0:
                parts.append(name[i:end])
            i = end
            continue
        c = name[i]
        if c == "<":
            if depth == 0:
                parts.append("<*>")
            depth += 1
        elif c == ">" and depth > 0:
            depth -= 1
        elif depth == 0:
            parts.append(c)
        i += 1
    return "".join(parts)


def is_made_by_macro(name, parameters):
    """Qt's Q_OBJECT declares a translation helper in every class it marks."""
    return name.endswith("::tr") and parameters == "(char const*, char const*, int)"


def unreached_functions(removed, kept_symbols, project_files, project_names):
    """{(name, parameters): sorted input files} of the project functions no
    copy of which the program keeps.

    The instances of a template are one function, reached when any instance
    is: its name is given as "Drawing::ObjectRef<*>::ObjectRef", with the
    parameters its instances share ("" where they differ). A dropped lambda
    or local class counts as its enclosing function's, and only when that
    function is unreached itself: the operators and conversions of a lambda
    that a reached function never calls are the compiler's, not the
    project's."""
    candidates = []
    for file, section in removed:
        if not project_files.search(file):
            continue
        symbol = function_symbol(section)
        if not symbol or is_outside(outermost_scope(symbol), project_names):
            continue
        candidates.append((symbol, file))
    kept = set(demangle(kept_symbols))
    kept_templates = {erase_template_arguments(split_name(whole)[0]) for whole in kept if "<" in whole}
    demangled = demangle([symbol for symbol, _ in candidates])
    found = {}
    local = []
    for (symbol, file), whole in zip(candidates, demangled):
        if whole in kept:
            continue
        name, parameters, rest = split_name(whole)
        if rest.startswith("::"):
            local.append((name, parameters, file))
            continue
        if is_made_by_macro(name, parameters):
            continue
        if "<" in name:
            name = erase_template_arguments(name)
            if name in kept_templates:
                continue
        found.setdefault(name, {}).setdefault(parameters, set()).add(os.path.basename(file))
    for name, parameters, file in local:
        if "<" in name:
            name = erase_template_arguments(name)
        if parameters in found.get(name, {}):
            found[name][parameters].add(os.path.basename(file))
    result = {}
    for name, overloads in found.items():
        if "<" in name and len(overloads) > 1:
            # Instances of one template member with their own parameter types.
            result[(name, "")] = sorted(set().union(*overloads.values()))
            continue
        for parameters, files in overloads.items():
            result[(name, parameters)] = sorted(files)
    return result


def check(gc_log, binary, project_files, allowed_path, source_roots, out=sys.stdout):
    removed = read_gc_log(gc_log)
    if not removed:
        print(f"{gc_log}: no \"removing unused section\" lines: was the program linked with --print-gc-sections?",
              file=out)
        return 2
    entries, problems = read_allowed(allowed_path)
    found = unreached_functions(removed, defined_external_symbols(binary), re.compile(project_files),
                                project_declared_names(source_roots))
    failures = []
    for key in sorted(found):
        allowed = False
        for entry in entries:
            if entry.matches(*key):
                entry.matches_found.append(key)
                allowed = True
        if not allowed:
            failures.append(key)
    for entry in entries:
        where = f"{allowed_path}:{entry.line_number}: {entry.pattern}"
        if not entry.matches_found:
            problems.append(f"{where}: stale, nothing unreached matches it: remove it, or name the function again")
            continue
        overloads = {}
        for name, parameters in entry.matches_found:
            overloads.setdefault(name, []).append(parameters)
        for name, lists in sorted(overloads.items()):
            if not entry.parameters and len(lists) > 1:
                problems.append(f"{where}: names {len(lists)} overloads; give the one meant with its parameters, "
                                f"an entry each: {', '.join(name + p for p in lists)}")
    print(f"unreached project functions: {len(found)}; reviewed list: {len(entries)} entries; "
          f"not listed: {len(failures)}", file=out)
    for problem in problems:
        print(problem, file=out)
    for name, parameters in failures:
        print(f"unreached: {name}{parameters}   [{', '.join(found[(name, parameters)])}]", file=out)
    if failures:
        print("Each function above is in a project library but the program never reaches it: wire it, remove it, "
              f"or list it with its reason in {allowed_path}.", file=out)
    return 1 if failures or problems else 0


# The self-test's fixture: a program over two libraries of its own, and an
# outside library. Station::OnlyTested and the inline Station::Count are
# called by station_test only; Square<long>, Cell<long>::Get and the nested
# Cell<long>::Pair<long>::Get only by OnlyTested, while the program reaches
# Square<int>.
FIXTURE = {
    "engine/Shared.h": """#pragma once
namespace engine {
inline int Twice(int x) { return 2 * x; }
template <class T> T Square(T x) { return x * x; }
template <class T> struct Cell {
    template <class U> struct Pair {
        U Get() const { return second; }
        U second;
    };
    T Get() const { return value; }
    T value;
};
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
    int Count() const { return _count; }
    void Add(int x) { _count += x; }
    void Add(long x) { _count += static_cast<int>(x); }
private:
    int _count = 0;
};
}
""",
    "station/Station.cpp": """#include "station/Station.h"
#include "engine/Shared.h"
#include <vector>
namespace engine { int Used(int x); }
namespace station {
int Station::Used(int x) const {
    const auto twice = [](int y) { return engine::Twice(y); };
    return engine::Used(x) + twice(x);
}
int Station::OnlyTested(int x) const {
    std::vector<long> values{x, x};
    const auto square = [](long y) { return engine::Square<long>(y); };
    const long cell = engine::Cell<long>{x}.Get() + engine::Cell<long>::Pair<long>{x}.Get();
    return engine::Twice(x) + static_cast<int>(square(values.back()) + cell);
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
int main(int argc, char**) {
    station::Station station;
    station.Add(argc);
    station.Add(2L);
    return station.OnlyTested(argc) + station.Count() == 0 ? 1 : 0;
}
""",
}


def emit_inline_flags(cxx):
    """The compiler's option that emits inline functions nothing calls."""
    version = subprocess.run([cxx, "--version"], capture_output=True, text=True, check=True).stdout
    return ["-Xclang", "-femit-all-decls"] if "clang" in version else ["-fkeep-inline-functions"]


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
        own = emit_inline_flags(cxx)
        os.makedirs(os.path.join(scratch, "src"))
        for stem in ("engine/Shared", "station/Station", "outside/Outside", "main", "station_test"):
            project = stem.startswith(("engine", "station/"))
            run([cxx, *flags, *(own if project else []), "-c", f"{stem}.cpp", "-o", f"{stem}.o"])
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

        expected = ["engine::Cell<*>::Get() const", "engine::Cell<*>::Pair<*>::Get() const",
                    "station::Station::Add(int)", "station::Station::Add(long)", "station::Station::Count() const",
                    "station::Station::OnlyTested(int) const"]
        nested = "engine::Cell<*>::Pair<*>::Get | the pair's value, read by OnlyTested only\n"
        reviewed = ("engine::Cell<*>::Get | the cell's value, read by OnlyTested only\n" + nested +
                    "station::Station::OnlyTested | called by its test only\n"
                    "station::Station::Count | its test reads the count through it\n"
                    "station::Station::Add(int) | its test adds through it\n"
                    "station::Station::Add(long) | its test adds through it\n")
        first = None
        for index in range(len(linkers)):
            linked = link(index)
            first = first or linked
            status, text = check_with("# nothing reviewed\n", linked)
            if status != 1:
                failures.append(f"{linked[0]}: unlisted test-only functions: exit {status}, expected 1")
            reported = [line.split("   [")[0][len("unreached: "):] for line in text.splitlines()
                        if line.startswith("unreached: ")]
            if reported != expected:
                failures.append(f"{linked[0]}: reported {reported}, expected {expected}:\n{text}")
        linked = first

        status, text = check_with(reviewed, linked)
        if status != 0:
            failures.append(f"a reviewed list naming each: exit {status}, expected 0:\n{text}")

        cases = [
            ("a stale entry", reviewed + "station::Station::Gone | no longer in the tree\n",
             "station::Station::Gone: stale"),
            ("an entry without its reason", reviewed + "station::Station::Gone without a reason\n", "an entry is"),
            ("an entry over a class's members", reviewed + "station::Station::* | everything\n",
             "an entry names one function"),
            ("an entry over both overloads", reviewed.replace("Add(int)", "Add").replace(
                "station::Station::Add(long) | its test adds through it\n", ""), "names 2 overloads"),
            # The member of a template names that member only, not one of a class nested in the template.
            ("a nested template's member left out", reviewed.replace(nested, ""),
             "unreached: engine::Cell<*>::Pair<*>::Get() const"),
        ]
        for what, listing, message in cases:
            status, text = check_with(listing, linked)
            if status != 1 or message not in text:
                failures.append(f"{what}: exit {status}, expected 1 with \"{message}\":\n{text}")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    for failure in failures:
        print(f"self-test: {failure}")
    if not failures:
        print("self-test: the test-only function, inline getter and overloads are reported, lambdas with their "
              "function, a template once for all its instances, shared inline code, the standard library's and the "
              "outside library's not; one entry a function passes (a template's member, not that of a class nested in "
              "it), stale, wildcard and ambiguous entries fail "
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
