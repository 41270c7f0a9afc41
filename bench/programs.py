"""The programs of each job, side by side, with the environment each runs
in; and what the report says about them, read from the programs
themselves rather than written down twice."""

import re

from inputs import PYTHON

REGINA = "/usr/bin/regina"

LINES_PACKAGE = "REXX + package"
LINES_ALL = "REXX + package, one PCREExecAll"
LINES_FLOOR = "REXX + floor"
COUNT_ALL = "REXX + package, PCREExecAll c"
COUNT_LOOP = "REXX + package, PCREExec loop"
REDUX_PACKAGE = "REXX + package"
C_JIT = "C, pcre_exec + JIT"

# glibc gives the heap's top back to the kernel once more than the trim
# threshold is free, and serves large blocks with mmap: either way the two
# copies Regina makes of a 5 MB argument land on pages the kernel must
# fault in and zero again at every call.  Rows run with these tunables show
# what the calls cost when freed memory is kept for the next one.
KEEP_HEAP = "glibc.malloc.trim_threshold=268435456:glibc.malloc.mmap_threshold=268435456"
HEAP_KEPT = ", heap kept"


def package_env(p):
    return {"REGINA_ADDON_DIR": p.package_dir, "LOCPATH": p.locale}


def kept_heap_env(p):
    return dict(package_env(p), GLIBC_TUNABLES=KEEP_HEAP)


def floor_env(p):
    return {"REGINA_ADDON_DIR": p.floor_dir}


# ---------------------------------------------------------------- facts

def rexx_pattern(path):
    """The pattern of the program's first PCRECompile('RE', '/.../flags')
    call, between its delimiters."""
    with open(path) as f:
        found = re.search(r"PCRECompile\('RE', '([^']*)'\)", f.read())
    if not found:
        raise ValueError("%s: no PCRECompile('RE', '...') call" % path)
    argument = found.group(1)
    return argument[1:argument.rindex(argument[0])]


def line_pattern(p):
    """The per-line job's pattern, as the REXX program compiles it; pcregrep
    is given the same."""
    return rexx_pattern(p.rexx("lines_package.rexx"))


def elements_per_match(p):
    """Stem elements a matching PCREExec of the per-line job sets: stem.0
    and two per pair, the match and each group (every group takes part in
    a match of this pattern)."""
    groups = re.compile(line_pattern(p)).groups
    return 1 + 2 * (groups + 1)


def iub_substitutions(p):
    """The number of IUB substitutions of the regex-redux program: its
    list holds pattern and replacement pairs."""
    with open(p.rexx("regexredux.rexx")) as f:
        found = re.search(r"^iub = '([^']*)'", f.read(), re.M)
    if not found:
        raise ValueError("regexredux.rexx: no iub list")
    return len(found.group(1).split()) // 2


# ---------------------------------------------------------------- programs

def lines_programs(p, log, table):
    return [
        (LINES_PACKAGE, [REGINA, p.rexx("lines_package.rexx"), log], package_env(p)),
        (LINES_ALL, [REGINA, p.rexx("lines_all.rexx"), log], package_env(p)),
        (LINES_FLOOR, [REGINA, p.rexx("lines_floor.rexx"), log, table], floor_env(p)),
        (C_JIT, [p.c_lines, log], {}),
        ("Perl", ["perl", p.peer("lines.pl"), log], {}),
        ("Python 3", [PYTHON, p.peer("lines.py"), log], {}),
        ("PHP", ["php", p.peer("lines.php"), log], {}),
        ("pcregrep -c (count only)", ["pcregrep", "-c", line_pattern(p), log], {}),
    ]


def redux_programs(p):
    return [
        (COUNT_ALL, [REGINA, p.rexx("redux_count.rexx"), p.sequence], package_env(p)),
        (COUNT_LOOP, [REGINA, p.rexx("redux_package.rexx"), p.sequence], package_env(p)),
        (COUNT_ALL + HEAP_KEPT, [REGINA, p.rexx("redux_count.rexx"), p.sequence], kept_heap_env(p)),
        (COUNT_LOOP + HEAP_KEPT, [REGINA, p.rexx("redux_package.rexx"), p.sequence], kept_heap_env(p)),
        (C_JIT, [p.c_redux, p.sequence], {}),
        ("C, pcre_exec, no JIT", [p.c_redux, "--no-jit", p.sequence], {}),
        ("Perl", ["perl", p.peer("redux.pl"), p.sequence], {}),
        ("Python 3", [PYTHON, p.peer("redux.py"), p.sequence], {}),
        ("PHP", ["php", p.peer("redux.php"), p.sequence], {}),
    ]


def regexredux_programs(p):
    return [
        (REDUX_PACKAGE, [REGINA, p.rexx("regexredux.rexx"), p.fasta], package_env(p)),
        (REDUX_PACKAGE + HEAP_KEPT, [REGINA, p.rexx("regexredux.rexx"), p.fasta], kept_heap_env(p)),
        (C_JIT, [p.c_regexredux, p.fasta], {}),
        ("Perl", ["perl", p.peer("regexredux.pl"), p.fasta], {}),
        ("Python 3", [PYTHON, p.peer("regexredux.py"), p.fasta], {}),
        ("PHP", ["php", p.peer("regexredux.php"), p.fasta], {}),
    ]
