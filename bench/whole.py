"""Whole-text jobs over 100 MB of DNA (counting and substitution, each
package build against C on PCRE's JIT fast path and on pcre_exec), and one
stem reused by two extension calls at growing sizes: measured and put into
words here, each job returning its section and its target rows."""

import os
import statistics
import sys

from inputs import HERE, PYTHON, generate
from jobs import reference_answer
from programs import REGINA
from report import verdict
from running import Failure, ratio_median, rounds, run

WHOLE_N = 10_000_000  # fasta.py --sequence N writes 10 * N bytes: 100,000,000

# (name, pattern as PCRECompile takes it, C arguments, replacement)
DENSE = ("dense", "/a/", ["a"], "[$0]")
SPARSE = ("sparse", "/agggtaaa|tttaccct/i", ["--caseless", "agggtaaa|tttaccct"], "<$0>")
# Fails at the first position: a call that passes the subject and matches
# nothing, so that its time beyond C's is what Regina's argument passing
# costs (the CHARIN, the copies of the subject, the call); as a
# substitution, also what the result costs in Regina (the copy into the
# variable, the copy LENGTH takes), since the result is the subject.
NOTHING = ("no match", r"/\Ax/", [r"\Ax"], "-")

MAX_DENSE_COUNT_RATIO = 1.15
MAX_SUBST_RATIO = 1.3
STEM_SIZES = (10_000, 20_000, 40_000)
# Linear: the time per element at the largest size at most this many times
# the time per element at the smallest.
MAX_STEM_GROWTH = 1.5

C_FAST = "C, pcre_jit_exec"
C_EXEC = "C, pcre_exec + JIT"


def builds(p):
    """(label, directory holding libTOLMABIN.so) of every package build measured."""
    found = [("PCRE 8", p.package_dir)]
    if getattr(p, "package2_dir", None):
        found.append(("PCRE2", p.package2_dir))
    return found


def sequence_path(p):
    return os.path.join(p.inputs, "dna-%d.seq" % (WHOLE_N * 10))


def make_input(p):
    path = sequence_path(p)
    fasta_gen = os.path.join(HERE, "gen", "fasta.py")
    generate(path, [PYTHON, fasta_gen, "--sequence", str(WHOLE_N)], fasta_gen)
    if os.path.getsize(path) != WHOLE_N * 10:
        raise Failure("%s: expected %d bytes" % (path, WHOLE_N * 10))
    return path


def c_whole(p):
    return os.path.join(p.build, "bench", "bench_whole")


def case_programs(p, case, subst, path):
    name, pattern, c_args, replacement = case
    kind = "subst" if subst else "count"
    tag = "%s %s: " % (kind, name)
    c_tail = c_args + ([replacement] if subst else []) + [path]
    programs = [(tag + C_FAST, [c_whole(p), kind] + c_tail, {}),
                (tag + C_EXEC, [c_whole(p), kind, "--exec"] + c_tail, {})]
    for label, directory in builds(p):
        script = p.rexx("whole_subst.rexx" if subst else "whole_count.rexx")
        argv = [REGINA, script, pattern] + ([replacement] if subst else []) + [path]
        programs.append((tag + "REXX + package, " + label, argv,
                         {"REGINA_ADDON_DIR": directory, "LOCPATH": p.locale}))
    return tag, programs


def job_whole(p, runs):
    """Returns (report lines, target rows)."""
    report = []
    path = make_input(p)
    cases = [(DENSE, False), (SPARSE, False), (NOTHING, False), (DENSE, True), (SPARSE, True), (NOTHING, True)]
    programs = []
    tags = []
    for case, subst in cases:
        tag, rows = case_programs(p, case, subst, path)
        tags.append((tag, case, subst))
        programs.extend(rows)
    expected = {}
    for tag, _, _ in tags:
        reference = tag + C_FAST
        expected[tag] = reference_answer(programs, reference)

    def check(label, out):
        tag = label.split(": ")[0] + ": "
        if out != expected[tag]:
            raise Failure("whole-text job: %s printed %r, expected %r" % (label, out, expected[tag]))

    print("whole-text job: %d rounds" % runs, file=sys.stderr)
    wall, cpu = rounds(programs, runs, check)
    report.append("## Whole-text jobs: %d bytes of DNA\n" % (WHOLE_N * 10))
    report.append("One call over the whole sequence (`rexx/whole_count.rexx`: `PCREExecAll` with "
                  "c; `rexx/whole_subst.rexx`: `PCRESubst`), against `c/whole.c` doing the same "
                  "with the same JIT code through `pcre_jit_exec` (the anchor) and through "
                  "`pcre_exec`.  Dense is `/a/`, sparse `/agggtaaa|tttaccct/i`; the substitutions "
                  "write `[$0]` and `<$0>`.  \"no match\" is `/\\Ax/`, which fails at once: what "
                  "the REXX program takes beyond C there is Regina reading the file and passing "
                  "the 100 MB argument.  Medians of %d rounds.\n" % runs)
    report.append("| job | answer | program | median wall s | median CPU s | ÷ %s (wall) | (CPU) | ÷ %s (wall) | (CPU) |"
                  % (C_FAST, C_EXEC))
    report.append("|---|---:|---|---:|---:|---:|---:|---:|---:|")
    for tag, _, _ in tags:
        for label in (l for l, _, _ in programs if l.startswith(tag)):
            program = label[len(tag):]
            cells = []
            for base in (C_FAST, C_EXEC):
                if program == base:
                    cells.append("— | —")
                else:
                    cells.append("%.2f | %.2f" % (ratio_median(wall, label, tag + base),
                                                  ratio_median(cpu, label, tag + base)))
            report.append("| %s | %s | %s | %.3f | %.3f | %s |"
                          % (tag[:-2], expected[tag].strip(), program, statistics.median(wall[label]),
                             statistics.median(cpu[label]), " | ".join(cells)))
    report.append("")

    def excess(times, label, tag):
        return statistics.median(a - b for a, b in zip(times[tag + label], times[tag + C_FAST]))

    targets = []
    nothing_tag = "count no match: "
    count_dense = "count dense: "
    count_sparse = "count sparse: "
    for label, _ in builds(p):
        row = "REXX + package, " + label
        for kind, times in (("wall", wall), ("CPU", cpu)):
            ratio = ratio_median(times, count_dense + row, count_dense + C_FAST)
            targets.append("| counting dense at 100 MB, %s build ÷ C on pcre_jit_exec (%s time) | ≤ %.2f | %.2f | %s |"
                           % (label, kind, MAX_DENSE_COUNT_RATIO, ratio,
                              verdict(ratio <= MAX_DENSE_COUNT_RATIO)))
        for kind, times in (("wall", wall), ("CPU", cpu)):
            beyond = excess(times, row, count_sparse)
            passing = excess(times, row, nothing_tag)
            targets.append("| counting sparse at 100 MB, %s build: time beyond C ÷ Regina's argument passing (%s time, %.0f ms ÷ %.0f ms) | ≤ 1 | %.2f | %s |"
                           % (label, kind, beyond * 1e3, passing * 1e3, beyond / passing,
                              verdict(beyond <= passing)))
        for name in ("dense", "sparse"):
            tag = "subst %s: " % name
            for kind, times in (("wall", wall), ("CPU", cpu)):
                ratio = ratio_median(times, tag + row, tag + C_FAST)
                targets.append("| PCRESubst %s at 100 MB, %s build ÷ C substitution on pcre_jit_exec (%s time) | ≤ %.1f | %.2f | %s |"
                               % (name, label, kind, MAX_SUBST_RATIO, ratio, verdict(ratio <= MAX_SUBST_RATIO)))
        beyond = excess(wall, row, "subst sparse: ")
        regina = excess(wall, row, "subst no match: ")
        report.append("%s build: `PCRESubst` sparse takes %.0f ms beyond C (wall); the substitution that "
                      "matches nothing, %.0f ms: Regina's part (the argument, the copy of the result into "
                      "the variable, the copy `LENGTH` takes) with the package's copy of the subject, "
                      "which C makes too.\n" % (label, beyond * 1e3, regina * 1e3))
    return report, targets


def job_stems(p, runs):
    """Returns (report lines, target rows)."""
    report = []
    orders = (("split", "PCRESplit of n pieces, then PCREExecAll of n matches"),
              ("execall", "PCREExecAll of n matches, then PCRESplit of n pieces"))
    seconds = {}
    print("stem job: %d rounds" % runs, file=sys.stderr)
    for label, directory in builds(p):
        env = {"REGINA_ADDON_DIR": directory}
        for order, _ in orders:
            for n in STEM_SIZES:
                times = []
                for _ in range(runs):
                    out = run([REGINA, p.rexx("stem_reuse.rexx"), str(n), order], env)[2].split()
                    want = [str(n), "2", str(2 * n)] if order == "split" else [str(n), "x"]
                    if out[1:] != want:
                        raise Failure("stem job: %s %d %s printed %r" % (label, n, order, out))
                    times.append(float(out[0]))
                seconds[label, order, n] = statistics.median(times)
    report.append("## One stem reused by two calls\n")
    report.append("`rexx/stem_reuse.rexx`: the second of two calls into the same stem O, timed "
                  "with `TIME('E')` inside the program, median of %d runs.  The subject is n "
                  "times `x` with commas between them.\n" % runs)
    header = " | ".join("n = %d" % n for n in STEM_SIZES)
    report.append("| build | order | %s | µs per element at n = %d ÷ at n = %d |"
                  % (header, STEM_SIZES[-1], STEM_SIZES[0]))
    report.append("|---|---|%s---:|" % ("---:|" * len(STEM_SIZES)))
    targets = []
    for label, _ in builds(p):
        for order, text in orders:
            cells = " | ".join("%.3f s" % seconds[label, order, n] for n in STEM_SIZES)
            first = seconds[label, order, STEM_SIZES[0]] / STEM_SIZES[0]
            last = seconds[label, order, STEM_SIZES[-1]] / STEM_SIZES[-1]
            growth = last / first if first > 0 else float("inf")
            report.append("| %s | %s | %s | %.2f |" % (label, text, cells, growth))
            targets.append("| %s into one stem, %s build: time per element at %d ÷ at %d | ≤ %.1f | %.2f | %s |"
                           % (text, label, STEM_SIZES[-1], STEM_SIZES[0], MAX_STEM_GROWTH, growth,
                              verdict(growth <= MAX_STEM_GROWTH)))
    report.append("")
    return report, targets
