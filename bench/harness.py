"""The benchmark driver behind bench/run: makes the inputs, runs every
comparison side by side, checks that all programs give the same answer and
prints one Markdown report.

Times are wall-clock seconds of whole processes.  Each round runs every
program of a job once, in an order that rotates from round to round, so
that a slow spell of the machine falls on all of them alike; a ratio is
taken within each round and the report gives the median over the rounds.
Instruction counts come from callgrind and are repeatable to the last
digit, which the times on a shared machine are not."""

import argparse
import collections
import datetime
import os
import platform
import resource
import statistics
import subprocess
import sys
import time

import callgrind

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
REGINA = "/usr/bin/regina"
PYTHON = "/usr/bin/python3"

LOG_LINES = 200_000
# callgrind runs some fifty times slower: a prefix of the log is enough for
# counts per call, which do not depend on the number of lines.
CALLGRIND_LINES = 20_000
FASTA_N = 500_000  # the sequence is 10 * N bytes: 5,000,000
LOCALE = "de_DE.ISO-8859-1"
INIT_CALLS = 100_000
COMPILE_CALLS = 1_000_000

LINE_PATTERN = r'^(\S+) \S+ \S+ \[[^\]]+\] "GET (\S+) HTTP/[0-9.]+" 200 (\d+)'

# Targets of the package, judged at the end of the report.
MAX_FLOOR_RATIO = 1.3
# The counting step of regex-redux with PCREExecAll against C with the JIT.
MAX_COUNT_RATIO = 1.5
# Its programs take a third of a second, and single rounds of them on a
# loaded machine scatter by a third: they get this many times the rounds of
# the others, which cost little beside the 17 s of the PCREExec loop.
COUNT_ROUNDS_FACTOR = 4
# The whole regex-redux program in REXX must take less time than these.
FASTER_THAN = ("Perl", "Python 3")
MAX_PACKAGE_SHARE = 0.05
# "A few MiB" beyond the first call.
MAX_GROWTH_MIB = 5.0


class Failure(Exception):
    pass


# ---------------------------------------------------------------- running

def run(argv, env=None):
    """Runs argv to the end; returns (wall seconds, CPU seconds, stdout text).
    CPU is user plus system time of the child, which other load on the
    machine disturbs less than the wall clock.  Any exit status but 0 is a
    failure: a benchmark of a crashed program is none."""
    full_env = dict(os.environ, LC_ALL="C")
    full_env.pop("LANG", None)
    full_env.update(env or {})
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    proc = subprocess.Popen(argv, env=full_env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    out, err = proc.communicate()
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    if proc.returncode != 0:
        raise Failure("%s exited with %d:\n%s" % (" ".join(argv), proc.returncode,
                                                   (err or b"").decode(errors="replace")))
    return wall, cpu, (out or b"").decode(errors="replace")


def rounds(programs, runs, check):
    """Runs every program `runs` times, rotating the order each round.
    programs: list of (label, argv, env).  check(label, output) raises
    Failure for a wrong answer.  Returns ({label: [wall seconds per round]},
    {label: [CPU seconds per round]})."""
    wall_times = {label: [] for label, _, _ in programs}
    cpu_times = {label: [] for label, _, _ in programs}
    for r in range(runs):
        order = programs[r % len(programs):] + programs[:r % len(programs)]
        for label, argv, env in order:
            wall, cpu, out = run(argv, env)
            check(label, out)
            wall_times[label].append(wall)
            cpu_times[label].append(cpu)
        print("  round %d/%d done" % (r + 1, runs), file=sys.stderr)
    return wall_times, cpu_times


def ratio_median(times, a, b):
    """Median over the rounds of a's time divided by b's in the same round."""
    return statistics.median(x / y for x, y in zip(times[a], times[b]))


# ---------------------------------------------------------------- inputs

class Paths:
    def __init__(self, out, build):
        self.out = out
        self.build = build
        self.inputs = os.path.join(out, "inputs")
        self.log = os.path.join(self.inputs, "access-%d.log" % LOG_LINES)
        self.table = self.log + ".answers"
        self.small_log = os.path.join(self.inputs, "access-%d.log" % CALLGRIND_LINES)
        self.small_table = self.small_log + ".answers"
        self.sequence = os.path.join(self.inputs, "dna-%d.seq" % (FASTA_N * 10))
        self.fasta = os.path.join(self.inputs, "fasta-%d.fa" % FASTA_N)
        self.locale = os.path.join(out, "locale")
        self.package_dir = build  # holds libTOLMABIN.so, the link the build makes
        self.floor_dir = os.path.join(build, "bench", "floor")  # holds libBENCHFLOOR.so only
        self.c_lines = os.path.join(build, "bench", "bench_lines")
        self.c_redux = os.path.join(build, "bench", "bench_redux")
        self.c_regexredux = os.path.join(build, "bench", "bench_regexredux")
        self.callgrind = os.path.join(out, "callgrind")

    def rexx(self, name):
        return os.path.join(HERE, "rexx", name)

    def peer(self, name):
        return os.path.join(HERE, "peers", name)


def generate(path, argv, source):
    """Writes argv's output to path unless it is there and newer than the
    generator's source: the generators are deterministic, so such a file is
    what they would write again."""
    if os.path.exists(path) and os.path.getmtime(path) > os.path.getmtime(source):
        return
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        subprocess.run(argv, stdout=f, check=True)
    os.replace(tmp, path)


def make_inputs(p):
    os.makedirs(p.inputs, exist_ok=True)
    log_gen = os.path.join(HERE, "gen", "access_log.py")
    fasta_gen = os.path.join(HERE, "gen", "fasta.py")
    generate(p.log, [PYTHON, log_gen, str(LOG_LINES)], log_gen)
    generate(p.small_log, ["head", "-n", str(CALLGRIND_LINES), p.log], p.log)
    generate(p.sequence, [PYTHON, fasta_gen, "--sequence", str(FASTA_N)], fasta_gen)
    if os.path.getsize(p.sequence) != FASTA_N * 10:
        raise Failure("%s: expected %d bytes" % (p.sequence, FASTA_N * 10))
    generate(p.fasta, [PYTHON, fasta_gen, str(FASTA_N)], fasta_gen)
    # The floor's answers: what PCREExec sets for each line.  Always
    # rewritten, since they depend on the C program, not only on the log.
    for log, table in ((p.log, p.table), (p.small_log, p.small_table)):
        subprocess.run([p.c_lines, log, table], stdout=subprocess.DEVNULL, check=True)
    subprocess.run(["sh", os.path.join(ROOT, "tests", "make-locale.sh"), p.locale], check=True)


# ---------------------------------------------------------------- jobs

def package_env(p):
    return {"REGINA_ADDON_DIR": p.package_dir, "LOCPATH": p.locale}


# glibc gives the heap's top back to the kernel once more than the trim
# threshold is free, and serves large blocks with mmap: either way the two
# copies Regina makes of a 5 MB argument land on pages the kernel must
# fault in and zero again at every call.  Rows run with these tunables show
# what the calls cost when freed memory is kept for the next one.
KEEP_HEAP = "glibc.malloc.trim_threshold=268435456:glibc.malloc.mmap_threshold=268435456"
HEAP_KEPT = ", heap kept"


def kept_heap_env(p):
    return dict(package_env(p), GLIBC_TUNABLES=KEEP_HEAP)


def floor_env(p):
    return {"REGINA_ADDON_DIR": p.floor_dir}


def lines_programs(p, log, table):
    return [
        ("REXX + package", [REGINA, p.rexx("lines_package.rexx"), log], package_env(p)),
        (LINES_ALL, [REGINA, p.rexx("lines_all.rexx"), log], package_env(p)),
        ("REXX + floor", [REGINA, p.rexx("lines_floor.rexx"), log, table], floor_env(p)),
        ("C, pcre_exec + JIT", [p.c_lines, log], {}),
        ("Perl", ["perl", p.peer("lines.pl"), log], {}),
        ("Python 3", [PYTHON, p.peer("lines.py"), log], {}),
        ("PHP", ["php", p.peer("lines.php"), log], {}),
        ("pcregrep -c (count only)", ["pcregrep", "-c", LINE_PATTERN, log], {}),
    ]


LINES_ALL = "REXX + package, one PCREExecAll"
COUNT_ALL = "REXX + package, PCREExecAll c"
COUNT_LOOP = "REXX + package, PCREExec loop"
C_JIT = "C, pcre_exec + JIT"


def redux_programs(p):
    return [
        (COUNT_ALL, [REGINA, p.rexx("redux_count.rexx"), p.sequence], package_env(p)),
        (COUNT_LOOP, [REGINA, p.rexx("redux_package.rexx"), p.sequence], package_env(p)),
        (COUNT_ALL + HEAP_KEPT, [REGINA, p.rexx("redux_count.rexx"), p.sequence], kept_heap_env(p)),
        (COUNT_LOOP + HEAP_KEPT, [REGINA, p.rexx("redux_package.rexx"), p.sequence], kept_heap_env(p)),
        ("C, pcre_exec + JIT", [p.c_redux, p.sequence], {}),
        ("C, pcre_exec, no JIT", [p.c_redux, "--no-jit", p.sequence], {}),
        ("Perl", ["perl", p.peer("redux.pl"), p.sequence], {}),
        ("Python 3", [PYTHON, p.peer("redux.py"), p.sequence], {}),
        ("PHP", ["php", p.peer("redux.php"), p.sequence], {}),
    ]


def regexredux_programs(p):
    return [
        ("REXX + package", [REGINA, p.rexx("regexredux.rexx"), p.fasta], package_env(p)),
        ("REXX + package" + HEAP_KEPT, [REGINA, p.rexx("regexredux.rexx"), p.fasta], kept_heap_env(p)),
        (C_JIT, [p.c_regexredux, p.fasta], {}),
        ("Perl", ["perl", p.peer("regexredux.pl"), p.fasta], {}),
        ("Python 3", [PYTHON, p.peer("regexredux.py"), p.fasta], {}),
        ("PHP", ["php", p.peer("regexredux.php"), p.fasta], {}),
    ]


def reference_answer(programs, label):
    """The answer of the program `label`, run once: what all must print."""
    for name, argv, env in programs:
        if name == label:
            return run(argv, env)[2]
    raise KeyError(label)


def lines_checker(expected):
    count = expected.split()[0]

    def check(label, out):
        want = count + "\n" if label.startswith("pcregrep") else expected
        if out != want:
            raise Failure("per-line job: %s printed %r, expected %r" % (label, out, want))
    return check


def exact_checker(job, expected):
    def check(label, out):
        if out != expected:
            raise Failure("%s: %s printed %r, expected %r" % (job, label, out, expected))
    return check


def timing_table(times, base):
    wall, cpu = times
    lines = ["| program | median wall s | median CPU s | %s takes × as long (wall) | (CPU) |" % base,
             "|---|---:|---:|---:|---:|"]
    for label in wall:
        if label == base:
            ratios = "— | —"
        else:
            ratios = "%.2f | %.2f" % (ratio_median(wall, base, label), ratio_median(cpu, base, label))
        lines.append("| %s | %.3f | %.3f | %s |" % (label, statistics.median(wall[label]),
                                                    statistics.median(cpu[label]), ratios))
    return "\n".join(lines)


def job_lines(p, runs, report):
    programs = lines_programs(p, p.log, p.table)
    expected = reference_answer(programs, "C, pcre_exec + JIT")
    print("per-line job: %d rounds" % runs, file=sys.stderr)
    times = rounds(programs, runs, lines_checker(expected))
    report.append("## Per-line job: %d log lines\n" % LOG_LINES)
    report.append("Every program printed `%s` (GET requests answered 200, their bytes); "
                  "pcregrep printed the count.\n" % expected.strip())
    report.append(timing_table(times, "REXX + package"))
    report.append("")
    report.append("One PCREExecAll over the whole log (%s) takes %.2f times as long as the "
                  "loop of PCREExec per line in wall time, %.2f in CPU time.\n"
                  % (LINES_ALL, ratio_median(times[0], LINES_ALL, "REXX + package"),
                     ratio_median(times[1], LINES_ALL, "REXX + package")))
    return (ratio_median(times[0], "REXX + package", "REXX + floor"),
            ratio_median(times[1], "REXX + package", "REXX + floor"))


def job_redux(p, runs, report):
    """The counting step of regex-redux: returns the median ratios of
    PCREExecAll with c to C with the JIT (wall, CPU)."""
    programs = redux_programs(p)
    expected = reference_answer(programs, C_JIT)
    check = exact_checker("regex-redux counting", expected)
    print("regex-redux counting job: %d rounds" % runs, file=sys.stderr)
    times = rounds(programs, runs, check)
    quick = [entry for entry in programs if entry[0] in (COUNT_ALL, COUNT_ALL + HEAP_KEPT, C_JIT)]
    extra = runs * (COUNT_ROUNDS_FACTOR - 1)
    print("regex-redux counting job: %d more rounds of %s" % (extra, ", ".join(e[0] for e in quick)),
          file=sys.stderr)
    for whole, more in zip(times, rounds(quick, extra, check)):
        for label, values in more.items():
            whole[label].extend(values)
    total = sum(int(line.split()[-1]) for line in expected.splitlines())
    report.append("## Whole-text matching: regex-redux variants over %d bytes\n" % (FASTA_N * 10))
    report.append("The counting step of regex-redux alone, over the sequence without headers "
                  "and line ends.  Every program printed the same nine counts (%d matches in "
                  "all).  `%s` makes one call per variant, 9 in all; `%s` calls PCREExec again "
                  "from the end of each match, %d calls, each passing the whole sequence.  "
                  "The rows of PCREExecAll and of C with the JIT are medians of %d rounds, the "
                  "others of %d.\n"
                  % (total, COUNT_ALL, COUNT_LOOP, total + 9, runs * COUNT_ROUNDS_FACTOR, runs))
    report.append(timing_table(times, COUNT_ALL))
    report.append("")
    wall = times[0]
    def beyond(label):
        return statistics.median(wall[label]) - statistics.median(wall[C_JIT])
    report.append("Beyond the C program's time (medians of wall time): the PCREExecAll program "
                  "%.0f ms, %.0f ms with the heap kept, for its 9 calls, Regina's start and the "
                  "CHARIN of the sequence; each call of the PCREExec loop %.2f ms (%.3f ns per "
                  "byte of the subject), %.2f ms (%.3f ns) with the heap kept.\n"
                  % (beyond(COUNT_ALL) * 1e3, beyond(COUNT_ALL + HEAP_KEPT) * 1e3,
                     beyond(COUNT_LOOP) * 1e3 / (total + 9), beyond(COUNT_LOOP) * 1e9 / (total + 9) / (FASTA_N * 10),
                     beyond(COUNT_LOOP + HEAP_KEPT) * 1e3 / (total + 9),
                     beyond(COUNT_LOOP + HEAP_KEPT) * 1e9 / (total + 9) / (FASTA_N * 10)))
    report.append("The rows \"%s\" run with `GLIBC_TUNABLES=%s`: freed memory is kept for "
                  "the next call instead of going back to the kernel.\n" % (HEAP_KEPT[2:], KEEP_HEAP))
    return ratio_median(times[0], COUNT_ALL, C_JIT), ratio_median(times[1], COUNT_ALL, C_JIT)


def job_regexredux(p, runs, report):
    """The whole regex-redux program: returns {peer: (wall ratio, CPU
    ratio)} of the REXX program to each of FASTER_THAN."""
    programs = regexredux_programs(p)
    expected = reference_answer(programs, C_JIT)
    print("regex-redux job: %d rounds" % runs, file=sys.stderr)
    times = rounds(programs, runs, exact_checker("regex-redux", expected))
    lengths = expected.split()[-3:]
    report.append("## regex-redux, the whole program: fasta of %s bytes\n" % lengths[0])
    report.append("Read the fasta file, strip headers and line ends with one substitution "
                  "(%s bytes left), count the nine variants (caseless), apply the five IUB "
                  "substitutions (%s bytes left), print the counts and the three lengths.  "
                  "Every program printed the same output, the one the C program prints.\n"
                  % (lengths[1], lengths[2]))
    report.append(timing_table(times, "REXX + package"))
    report.append("")
    report.append("The row \"%s\" runs with `GLIBC_TUNABLES=%s`.\n" % (HEAP_KEPT[2:], KEEP_HEAP))
    return {peer: (ratio_median(times[0], "REXX + package", peer),
                   ratio_median(times[1], "REXX + package", peer)) for peer in FASTER_THAN}


# ---------------------------------------------------------------- callgrind

PACKAGE_OBJECT = "libtolmabin.so"
FLOOR_OBJECT = "libBENCHFLOOR.so"


def object_class(obj):
    """Who an object file's instructions belong to.  Code without an object
    file is the JIT's machine code, which PCRE writes; the C library and the
    dynamic linker work for whoever calls them (None)."""
    name = callgrind.basename(obj)
    if name in (PACKAGE_OBJECT, FLOOR_OBJECT):
        return "package"
    if name.startswith("libpcre") or name == "???":
        return "PCRE"
    if name.startswith("libregina") or name == "regina":
        return "Regina"
    return None


def charge(profile):
    """Instructions per class: each function's own, plus for every call into
    the C library or the dynamic linker the callee's cost, charged to the
    calling function's class.  What such a callee runs of classified code in
    turn (__libc_start_main running all of regina, a PLT resolution running
    the resolved function) stays with that code: the part of a callee's cost
    that is classified code is estimated from all calls of it, which is
    exact for the leaf functions that make up nearly all of it here.  Also
    gives the package's part per package function."""
    incoming = collections.Counter()
    outgoing = collections.defaultdict(list)
    for (caller, callee), ir in profile.call_cost.items():
        if caller != callee:
            incoming[callee] += ir
            outgoing[caller].append((callee, ir))
    memo = {}

    def classified_below(fn):
        if fn not in memo:
            memo[fn] = 0  # a cycle through fn adds nothing
            total = 0.0
            for callee, ir in outgoing[fn]:
                if object_class(callee[0]) is not None:
                    total += ir
                elif incoming[callee]:
                    total += ir * classified_below(callee) / incoming[callee]
            memo[fn] = min(total, incoming[fn])
        return memo[fn]

    classes = {"package": 0.0, "PCRE": 0.0, "Regina": 0.0}
    by_function = collections.Counter()
    for (obj, fn), ir in profile.self_cost.items():
        cls = object_class(obj)
        if cls is not None:
            classes[cls] += ir
            if cls == "package":
                by_function[fn] += ir
    for (caller, callee), ir in profile.call_cost.items():
        cls = object_class(caller[0])
        if cls is None or object_class(callee[0]) is not None or caller == callee:
            continue
        own = ir * (1.0 - classified_below(callee) / incoming[callee]) if incoming[callee] else 0.0
        classes[cls] += own
        if cls == "package":
            by_function[caller[1]] += own
    # C library code that no classified function called (start-up, exit).
    classes["other"] = profile.total - sum(classes.values())
    return classes, by_function


def callgrind_run(p, name, argv, env, toggle=None):
    os.makedirs(p.callgrind, exist_ok=True)
    out_file = os.path.join(p.callgrind, name + ".out")
    vg = ["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out_file]
    if toggle:
        vg.append("--toggle-collect=" + toggle)
    out = run(vg + argv, env)[2]
    return out, callgrind.read(out_file)


def one_time_cost(profile, functions):
    """Inclusive instructions of every call of the named functions."""
    return sum(ir for (_, callee), ir in profile.call_cost.items() if callee[1] in functions)


def short_name(fn):
    """A function's name without its parameters and clone suffix."""
    name = fn.replace("(anonymous namespace)", "{anon}")
    name = name.replace("std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >",
                        "std::string")
    return name.split("(")[0].split(" [clone")[0]


def job_callgrind(p, report):
    log, table = p.small_log, p.small_table
    programs = {label: (argv, env) for label, argv, env in lines_programs(p, log, table)}
    expected = run([p.c_lines, log])[2]
    print("callgrind: 4 runs over %d lines" % CALLGRIND_LINES, file=sys.stderr)
    results = {}
    for name, label, toggle in (("package-exec", "REXX + package", "PCREExec"),
                                ("floor-exec", "REXX + floor", "FloorExec"),
                                ("package", "REXX + package", None),
                                ("floor", "REXX + floor", None)):
        argv, env = programs[label]
        out, profile = callgrind_run(p, name, argv, env, toggle)
        if out != expected:
            raise Failure("callgrind %s printed %r, expected %r" % (name, out, expected))
        results[name] = profile

    calls = {}
    per_call = {}
    for name, fn in (("package-exec", "PCREExec"), ("floor-exec", "FloorExec")):
        profile = results[name]
        calls[name] = profile.calls_to(fn)
        classes, by_function = charge(profile)
        per_call[name] = {k: v / calls[name] for k, v in classes.items()}
        per_call[name]["total"] = profile.total / calls[name]
        if name == "package-exec":
            package_functions = by_function
    pkg_call = per_call["package-exec"]
    share = pkg_call["package"] / pkg_call["total"]

    # The whole loop per line, without the one-time work before it (loading
    # the package, compiling; loading the floor's answers).
    pkg = results["package"]
    floor = results["floor"]
    pkg_line = (pkg.total - one_time_cost(pkg, {"PCRELoad", "PCRECompile"})) / CALLGRIND_LINES
    floor_line = (floor.total - one_time_cost(floor, {"FloorLoad"})) / CALLGRIND_LINES

    report.append("## Instructions per call (callgrind, %d lines)\n" % CALLGRIND_LINES)
    report.append("Counted inside the called function (`--toggle-collect`): everything from "
                  "Regina's call of the handler to its return.  Calls into the C library are "
                  "charged to the calling object; PCRE includes its JIT code.  %d calls, %.0f%% "
                  "of them matching and setting 9 stem elements.  The floor's own code shows "
                  "what a lean way of setting those elements costs.\n"
                  % (calls["package-exec"], 100.0 * int(expected.split()[0]) / CALLGRIND_LINES))
    report.append("| object | PCREExec, Ir per call | share | FloorExec, Ir per call | share |")
    report.append("|---|---:|---:|---:|---:|")
    for cls, obj in (("package", "the package's own code (libtolmabin.so; libBENCHFLOOR.so)"),
                     ("PCRE", "PCRE (libpcre.so and JIT code)"),
                     ("Regina", "Regina (libregina.so: the variable pool)"),
                     ("other", "other")):
        cells = []
        for name in ("package-exec", "floor-exec"):
            v = per_call[name][cls]
            v = 0.0 if abs(v) < 0.5 else v  # rounding of the estimate, not a cost
            cells.append("%.0f | %.1f%%" % (v, 100.0 * v / per_call[name]["total"]))
        report.append("| %s | %s |" % (obj, " | ".join(cells)))
    report.append("| **whole call** | **%.0f** | 100%% | **%.0f** | 100%% |"
                  % (pkg_call["total"], per_call["floor-exec"]["total"]))
    report.append("")
    # A matching call sets stem.0 and two elements per pair: 4 pairs here.
    elements = int(expected.split()[0]) * 9
    report.append("Regina's variable pool costs %.0f instructions per stem element set.\n"
                  % (pkg_call["Regina"] * calls["package-exec"] / elements))
    report.append("The package's own code in PCREExec, by function (its own instructions "
                  "and those of the C library functions it calls):\n")
    report.append("| function | Ir per call |")
    report.append("|---|---:|")
    ranked = sorted(package_functions.items(), key=lambda kv: -kv[1])
    for fn, ir in ranked[:10]:
        if ir / calls["package-exec"] >= 5:
            report.append("| `%s` | %.0f |" % (short_name(fn), ir / calls["package-exec"]))
    report.append("")
    report.append("The whole REXX loop, per line (loading and compiling once left out):\n")
    report.append("| loop | Ir per line | of which in the called function | ratio |")
    report.append("|---|---:|---:|---:|")
    report.append("| REXX + package | %.0f | %.0f | %.3f |"
                  % (pkg_line, one_time_cost(pkg, {"PCREExec"}) / CALLGRIND_LINES, pkg_line / floor_line))
    report.append("| REXX + floor | %.0f | %.0f | 1 |"
                  % (floor_line, one_time_cost(floor, {"FloorExec"}) / CALLGRIND_LINES))
    report.append("")
    report.append("The package's own code is %.1f%% of a whole line's instructions.\n"
                  % (100.0 * pkg_call["package"] / pkg_line))
    return share, pkg_line / floor_line


def job_callgrind_regexredux(p, report):
    """The whole regex-redux program in REXX and in C under callgrind, by
    class of code, so that the REXX program's instructions beyond C's are
    named.  Returns the REXX program's instructions divided by C's."""
    expected = run([p.c_regexredux, p.fasta])[2]
    print("callgrind: regex-redux in REXX and in C", file=sys.stderr)
    profiles = {}
    for name, argv, env in (("regexredux", [REGINA, p.rexx("regexredux.rexx"), p.fasta], package_env(p)),
                            ("regexredux-c", [p.c_regexredux, p.fasta], {})):
        out, profiles[name] = callgrind_run(p, name, argv, env)
        if out != expected:
            raise Failure("callgrind %s printed %r, expected %r" % (name, out, expected))
    rexx, c = profiles["regexredux"], profiles["regexredux-c"]
    rexx_classes, package_functions = charge(rexx)
    c_classes, _ = charge(c)
    # The package's calls of pcre_exec that match; one more asks the library
    # for the size of its interpreter's frame.
    matches = sum(n for (caller, callee), n in rexx.calls.items()
                  if callee[1] == "pcre_exec" and short_name(caller[1]) == "pattern::match")
    report.append("## Instructions of regex-redux, the whole program (callgrind)\n")
    report.append("Both programs counted whole, over the fasta file of the timed job.  The REXX "
                  "program makes %d pcre_exec calls through the package (6 PCRESubst and 9 "
                  "PCREExecAll calls), the C program %d.  For the C program, \"other\" is its "
                  "own code and the C library it calls.\n" % (matches, c.calls_to("pcre_exec")))
    report.append("| object | REXX + package, Ir | share | C, pcre_exec + JIT, Ir | share |")
    report.append("|---|---:|---:|---:|---:|")
    for cls, label in (("package", "the package's own code (libtolmabin.so)"),
                       ("PCRE", "PCRE (libpcre.so and JIT code)"),
                       ("Regina", "Regina (libregina.so)"),
                       ("other", "other")):
        cells = []
        for classes, profile in ((rexx_classes, rexx), (c_classes, c)):
            v = classes[cls]
            v = 0.0 if abs(v) < 0.5 else v
            cells.append("%.0f | %.1f%%" % (v, 100.0 * v / profile.total))
        report.append("| %s | %s |" % (label, " | ".join(cells)))
    report.append("| **whole program** | **%d** | 100%% | **%d** | 100%% |" % (rexx.total, c.total))
    report.append("")
    report.append("The REXX program runs %.3f times the C program's instructions.  The package's "
                  "own code costs %.0f instructions per pcre_exec call; the C program's own code "
                  "and C library calls, %.0f.  By function, per pcre_exec call (its own "
                  "instructions and those of the C library functions it calls):\n"
                  % (rexx.total / c.total, rexx_classes["package"] / matches,
                     c_classes["other"] / c.calls_to("pcre_exec")))
    report.append("| function | Ir per pcre_exec call |")
    report.append("|---|---:|")
    for fn, ir in sorted(package_functions.items(), key=lambda kv: -kv[1])[:10]:
        if ir / matches >= 1:
            report.append("| `%s` | %.0f |" % (short_name(fn), ir / matches))
    tls = sum(ir for (caller, callee), ir in rexx.call_cost.items()
              if callee[1] == "__tls_get_addr" and object_class(caller[0]) == "package")
    report.append("")
    report.append("Of these, `__tls_get_addr` (the dynamic linker's lookup of the package's "
                  "thread_local variables) takes %.0f per call.\n" % (tls / matches))
    return rexx.total / c.total


# ---------------------------------------------------------------- memory

def job_memory(p, report):
    env = package_env(p)
    cases = [
        ("PCREInit('%s')" % LOCALE, ["init", None, LOCALE], INIT_CALLS, LOCALE + "\n"),
        ("PCRECompile('RE', '/(a+)b/i')", ["compile", None], COMPILE_CALLS, "0 0 2 5 0 2 5\n"),
    ]
    print("memory: %d PCREInit, %d PCRECompile calls" % (INIT_CALLS, COMPILE_CALLS), file=sys.stderr)
    report.append("## Memory: peak resident size of regina\n")
    report.append("| calls of | after 1 call | after N calls | N | growth | per call |")
    report.append("|---|---:|---:|---:|---:|---:|")
    worst = 0.0
    for label, args, n, expected in cases:
        peaks = []
        for count in (1, n):
            argv = [REGINA, p.rexx("memory.rexx")] + [str(count) if a is None else a for a in args]
            out = run(argv, env)[2]
            answer, _, peak = out.rpartition("peak ")
            kib = int(peak) if peak.strip().isdigit() else -1
            if answer != expected or kib < 0:
                raise Failure("memory %s: printed %r, expected %r" % (label, out, expected))
            peaks.append(kib)
        growth = (peaks[1] - peaks[0]) / 1024.0
        worst = max(worst, growth)
        report.append("| `%s` | %d KiB | %d KiB | %d | %.2f MiB | %.1f bytes |"
                      % (label, peaks[0], peaks[1], n, growth,
                         (peaks[1] - peaks[0]) * 1024.0 / (n - 1)))
    report.append("")
    return worst


# ---------------------------------------------------------------- report

def version_line():
    def first_line(argv):
        try:
            done = subprocess.run(argv, capture_output=True, text=True)
            out = (done.stdout + done.stderr).strip()
            return out.splitlines()[0] if out else "?"
        except OSError:
            return "?"
    cpu = "?"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    cpu = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    return ("Machine: %s, %d CPUs, Linux %s.  %s; PCRE %s; %s; Python %s; %s." % (
        cpu, os.cpu_count(), platform.release(), first_line([REGINA, "-v"]),
        first_line(["pcregrep", "-V"]).replace("pcregrep version ", ""),
        first_line(["perl", "-e", "printf 'Perl %vd', $^V"]),
        first_line([PYTHON, "-c", "import platform; print(platform.python_version())"]),
        first_line(["php", "-r", "echo 'PHP ', PHP_VERSION, ' (PCRE2 ', PCRE_VERSION, ', JIT ', ini_get('pcre.jit') ? 'on' : 'off', ')';"])))


def source_line():
    """The commit measured, and whether the package's sources differed from it."""
    def git(*argv):
        done = subprocess.run(["git", "-C", ROOT] + list(argv), capture_output=True, text=True)
        return done.stdout.strip() if done.returncode == 0 else ""
    commit = git("rev-parse", "--short", "HEAD") or "?"
    dirty = git("status", "--porcelain", "--", "package", "pattern", "CMakeLists.txt")
    return "Package built from commit %s%s." % (
        commit, " with uncommitted changes in package/, pattern/ or CMakeLists.txt" if dirty else "")


def verdict(ok):
    return "met" if ok else "**missed**"


JOBS = ("lines", "redux", "regexredux", "callgrind", "memory")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--runs", type=int, default=5, help="rounds per timed job (default 5)")
    parser.add_argument("--jobs", default=",".join(JOBS),
                        help="comma-separated subset of " + ",".join(JOBS))
    args = parser.parse_args(argv)
    jobs = set(args.jobs.split(","))
    if not jobs <= set(JOBS):
        parser.error("unknown job: %s" % ", ".join(sorted(jobs - set(JOBS))))
    p = Paths(os.path.abspath(args.out), os.path.abspath(args.build))
    started = datetime.datetime.now(datetime.timezone.utc)
    make_inputs(p)

    load_before = os.getloadavg()[0]
    report = ["# Benchmark results, %s\n" % started.strftime("%Y-%m-%d %H:%M UTC"),
              source_line() + "  " + version_line(),
              "Times of whole processes, wall clock and CPU (user + system), %d rounds." % args.runs, ""]
    targets = []
    if "lines" in jobs:
        floor_ratio, floor_cpu_ratio = job_lines(p, args.runs, report)
        targets.append("| REXX per-line job with the package ÷ with the floor (wall time) | ≤ %.1f | %.2f | %s |"
                       % (MAX_FLOOR_RATIO, floor_ratio, verdict(floor_ratio <= MAX_FLOOR_RATIO)))
        targets.append("| REXX per-line job with the package ÷ with the floor (CPU time) | ≤ %.1f | %.2f | %s |"
                       % (MAX_FLOOR_RATIO, floor_cpu_ratio, verdict(floor_cpu_ratio <= MAX_FLOOR_RATIO)))
    if "redux" in jobs:
        wall, cpu = job_redux(p, args.runs, report)
        for kind, ratio in (("wall", wall), ("CPU", cpu)):
            targets.append("| regex-redux counting step, PCREExecAll c ÷ C with the JIT (%s time) | ≤ %.1f | %.2f | %s |"
                           % (kind, MAX_COUNT_RATIO, ratio, verdict(ratio <= MAX_COUNT_RATIO)))
    if "regexredux" in jobs:
        ratios = job_regexredux(p, args.runs, report)
        for peer in FASTER_THAN:
            for kind, ratio in zip(("wall", "CPU"), ratios[peer]):
                targets.append("| regex-redux whole program, REXX + package ÷ %s (%s time) | < 1 | %.2f | %s |"
                               % (peer, kind, ratio, verdict(ratio < 1)))
    if "callgrind" in jobs:
        share, ir_ratio = job_callgrind(p, report)
        job_callgrind_regexredux(p, report)
        targets.append("| REXX per-line job with the package ÷ with the floor (instructions per line) | ≤ %.1f | %.2f | %s |"
                       % (MAX_FLOOR_RATIO, ir_ratio, verdict(ir_ratio <= MAX_FLOOR_RATIO)))
        targets.append("| package's own code in a PCREExec call | ≤ %.0f%% | %.1f%% | %s |"
                       % (100 * MAX_PACKAGE_SHARE, 100 * share, verdict(share <= MAX_PACKAGE_SHARE)))
    if "memory" in jobs:
        growth = job_memory(p, report)
        targets.append("| largest growth of the memory jobs | ≤ %.0f MiB | %.2f MiB | %s |"
                       % (MAX_GROWTH_MIB, growth, verdict(growth <= MAX_GROWTH_MIB)))
    # Work of others on the machine slows single runs unevenly; the load
    # tells how much there was.
    report.insert(3, "Load average (1 minute) when the run began: %.1f; when it ended: %.1f, on %d CPUs."
                  % (load_before, os.getloadavg()[0], os.cpu_count()))
    if targets:
        report.append("## Targets\n")
        report.append("| target | bound | measured | |")
        report.append("|---|---:|---:|---|")
        report.extend(targets)
        report.append("")
    text = "\n".join(report)
    with open(os.path.join(p.out, "results.md"), "w") as f:
        f.write(text)
    print(text)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except Failure as e:
        print("bench: %s" % e, file=sys.stderr)
        sys.exit(1)
