"""Stems at scale: one call that sets the elements of many matches, at three
sizes, for every function that writes them, with and without texts, on
stems never used before and on reused ones (the scale job); and the
named-groups job, an access log split into six named fields, in REXX
beside Python and Perl.  Each job returns its section and target rows."""

import os
import statistics
import sys

from attribution import charge
from inputs import HERE, PYTHON, generate
from jobs import callgrind_run
from programs import REGINA
from report import target_row, timing_table, verdict
from running import Failure, ratio_median, rounds, run

SCALE_SIZES = (4_000, 32_000, 256_000)
SCALE_FUNCTIONS = ("execall", "grep", "block")
SCALE_KINDS = ("g1", "g8", "g30", "named10")
SCALE_STEMS = ("fresh", "reused")
# Texts cost what positions cost: with t within this factor of without.
MAX_TEXTS_RATIO = 4.0
# Linear: the time per match at the largest size within this factor of that
# at the smallest.
MAX_SCALE_GROWTH = 1.5
FUNCTION_NAMES = {"execall": "PCREExecAll", "grep": "PCREGrep o", "block": "PCREGrepBlock o"}
KIND_NAMES = {"g1": "1 group", "g8": "8 groups", "g30": "30 groups", "named10": "10 named groups"}

ACCESS_LINES = (100_000, 400_000)
ACCESS_BLOCKS = (("64 KiB blocks", "65536"), ("1 MiB blocks", "1048576"), ("the whole file", "whole"))
# How the REXX program splits each block: PCREGrepBlock with t (16 elements
# a line), with N (the six named texts alone), or PCRETally (no loop over
# the lines in REXX).
ACCESS_WAYS = (("t", "PCREGrepBlock t"), ("N", "PCREGrepBlock N"), ("tally", "PCRETally"))
# Elements set per line by PCREGrepBlock with each letter, for the cost per
# element of the floor: out.i.1 to out.i.3, out.i.0.0 to out.i.0.6 and the
# six names; the six names alone.
ACCESS_ELEMENTS = {"t": 16, "N": 6}


def scale_seconds(p, runs, function, kind, n, letters, stem):
    times = []
    for _ in range(runs):
        out = run([REGINA, p.rexx("stem_scale.rexx"), function, kind, str(n), letters, stem],
                  {"REGINA_ADDON_DIR": p.package_dir})[2].split()
        if out[1:] != ["0", str(n)]:
            raise Failure("scale job: %s %s %d %s %s printed %r" % (function, kind, n, letters, stem, out))
        times.append(float(out[0]))
    return statistics.median(times)


def job_scale(p, runs):
    """Returns (report lines, target rows).  The largest size sets up to 23
    million elements in one call (30 groups with texts): 256,000 matches get
    one run each, the others `runs`."""
    seconds = {}
    print("scale job", file=sys.stderr)
    for function in SCALE_FUNCTIONS:
        for kind in SCALE_KINDS:
            for letters in ("-", "t"):
                for stem in SCALE_STEMS:
                    for n in SCALE_SIZES:
                        r = 1 if n == SCALE_SIZES[-1] else runs
                        seconds[function, kind, letters, stem, n] = scale_seconds(p, r, function, kind, n,
                                                                                  letters, stem)
    report = ["## Stems at scale\n",
              "`rexx/stem_scale.rexx`: one call that sets the elements of n matches, timed with "
              "`TIME('E')` inside the program (median of %d runs, one at n = %d).  PCREExecAll "
              "takes one subject of n matches, PCREGrep n records and PCREGrepBlock a block of n "
              "lines, each with the letter o (every match's positions), with t also the texts.  "
              "A reused stem has had the same call made into it once before.  Microseconds per "
              "match:\n" % (runs, SCALE_SIZES[-1])]
    header = " | ".join("n = %d" % n for n in SCALE_SIZES)
    report.append("| call | pattern | stem | %s | t ÷ positions at n = %d | per match at %d ÷ at %d |"
                  % (header, SCALE_SIZES[-1], SCALE_SIZES[-1], SCALE_SIZES[0]))
    report.append("|---|---|---|%s---:|---:|" % ("---:|" * len(SCALE_SIZES)))
    targets = []
    worst_texts = (0.0, "")
    worst_growth = (0.0, "")
    for function in SCALE_FUNCTIONS:
        for kind in SCALE_KINDS:
            for stem in SCALE_STEMS:
                for letters in ("-", "t"):
                    s = [seconds[function, kind, letters, stem, n] for n in SCALE_SIZES]
                    cells = " | ".join("%.2f" % (1e6 * t / n) for t, n in zip(s, SCALE_SIZES))
                    growth = (s[-1] / SCALE_SIZES[-1]) / (s[0] / SCALE_SIZES[0])
                    texts = ""
                    what = "%s%s, %s, %s stem" % (FUNCTION_NAMES[function], " t" if letters == "t" else "",
                                                  KIND_NAMES[kind], stem)
                    if letters == "t":
                        ratio = s[-1] / seconds[function, kind, "-", stem, SCALE_SIZES[-1]]
                        texts = "%.2f" % ratio
                        worst_texts = max(worst_texts, (ratio, what))
                    worst_growth = max(worst_growth, (growth, what))
                    report.append("| %s%s | %s | %s | %s | %s | %.2f |"
                                  % (FUNCTION_NAMES[function], " t" if letters == "t" else "",
                                     KIND_NAMES[kind], stem, cells, texts, growth))
    report.append("")
    targets.append(target_row("stems at scale, worst: with t ÷ without at n = %d (%s)"
                              % (SCALE_SIZES[-1], worst_texts[1]), "≤ %.0f" % MAX_TEXTS_RATIO,
                              worst_texts[0], worst_texts[0] <= MAX_TEXTS_RATIO))
    targets.append(target_row("stems at scale, worst: time per match at %d ÷ at %d (%s)"
                              % (SCALE_SIZES[-1], SCALE_SIZES[0], worst_growth[1]), "≤ %.1f" % MAX_SCALE_GROWTH,
                              worst_growth[0], worst_growth[0] <= MAX_SCALE_GROWTH))
    return report, targets


def access_floor(p, runs, log, lines, env):
    """Regina's floor for the named-groups job over `log`, timed inside the
    program (median of `runs`): the tally loop alone, and one PCREGrepBlock
    call over the whole file with c, N and t.  Returns {name: seconds}."""
    loops, calls = [], []
    for _ in range(runs):
        out = run([REGINA, p.rexx("access_floor.rexx"), "loop", log], env)[2].split()
        if out[0] != "loop" or out[2] != str(lines):
            raise Failure("named-groups floor: printed %r" % out)
        loops.append(float(out[1]))
        out = run([REGINA, p.rexx("access_floor.rexx"), "calls", log, "c", "N", "t"], env)[2].split()
        if out[0] != "calls" or len(out) != 4:
            raise Failure("named-groups floor: printed %r" % out)
        calls.append([float(x) for x in out[1:]])
    floor = {"loop": statistics.median(loops)}
    for k, letter in enumerate(("c", "N", "t")):
        floor[letter] = statistics.median(c[k] for c in calls)
    return floor


def job_access_log(p, runs):
    """Returns (report lines, target rows)."""
    env = {"REGINA_ADDON_DIR": p.package_dir}
    report = ["## Named groups: an access log split into fields\n",
              "Lines of `gen/access_log.py`, each split into six named fields (ip, time, method, "
              "path, status, size) by one pattern; the programs tally status and method and sum "
              "the sizes.  `rexx/access_log.rexx` reads the file in blocks with CHARIN (64 KiB, "
              "1 MiB, or the whole file in one) and makes one call per block: `PCREGrepBlock` "
              "with the letter t (`s.i.STATUS` among 16 elements a line) or N (the six named "
              "texts alone) and a REXX loop over the lines, or `PCRETally` (counts of status and "
              "method and the sum of sizes added to one stem, no loop over the lines).  Python "
              "and Perl read line by line.  All printed the same tallies.\n"]
    targets = []
    for lines in ACCESS_LINES:
        log = os.path.join(p.inputs, "access-%d.log" % lines)
        generator = os.path.join(HERE, "gen", "access_log.py")
        generate(log, [PYTHON, generator, str(lines)], generator)
        programs = [("REXX + %s, %s" % (name, label), [REGINA, p.rexx("access_log.rexx"), block, log, way], env)
                    for way, name in ACCESS_WAYS for label, block in ACCESS_BLOCKS]
        programs += [("Python 3", [PYTHON, p.peer("access_log.py"), log], {}),
                     ("Perl", ["perl", p.peer("access_log.pl"), log], {})]
        expected = run(programs[-2][1])[2]

        def check(label, out):
            if out != expected:
                raise Failure("named-groups job: %s printed %r, expected %r" % (label, out, expected))

        print("named-groups job, %d lines: %d rounds" % (lines, runs), file=sys.stderr)
        times = rounds(programs, runs, check)
        floor = access_floor(p, runs, log, lines, env)
        python = statistics.median(times[0]["Python 3"])
        report += ["### %d lines, %d bytes\n" % (lines, os.path.getsize(log)),
                   timing_table(times, "Python 3"), "",
                   "Regina's floor over the same file, timed inside `rexx/access_floor.rexx` (median "
                   "of %d): the tally loop of `access_log.rexx` alone over the %d lines, their "
                   "elements set before the clock starts, %.3f s (%.2f of Python's whole job, %.3f "
                   "s); one `PCREGrepBlock` call over the whole file with c (nothing set per line) "
                   "%.3f s, with N %.3f s, with t %.3f s: each element costs %.3f µs with N and %.3f "
                   "µs with t.\n" % (
                       runs, lines, floor["loop"], floor["loop"] / python, python, floor["c"], floor["N"],
                       floor["t"], 1e6 * (floor["N"] - floor["c"]) / (ACCESS_ELEMENTS["N"] * lines),
                       1e6 * (floor["t"] - floor["c"]) / (ACCESS_ELEMENTS["t"] * lines))]
        for label, _, _ in programs[:-2]:
            for kind, i in (("wall", 0), ("CPU", 1)):
                r = ratio_median(times[i], label, "Python 3")
                targets.append(target_row("named-groups job, %d lines, %s ÷ Python 3 (%s time)"
                                          % (lines, label, kind), "< 1", r, r < 1))
    report += access_callgrind(p, env)
    return report, targets


def access_callgrind(p, env):
    """The instructions of the named-groups programs with N and PCRETally in
    1 MiB blocks over the smaller log, by class of code, per line."""
    lines = ACCESS_LINES[0]
    log = os.path.join(p.inputs, "access-%d.log" % lines)
    expected = run([PYTHON, p.peer("access_log.py"), log])[2]
    rows = []
    for way, name in ACCESS_WAYS[1:]:
        print("callgrind: named-groups job with %s" % name, file=sys.stderr)
        out, profile = callgrind_run(p, "access-%s" % way, [REGINA, p.rexx("access_log.rexx"), "1048576", log, way],
                                     env)
        if out != expected:
            raise Failure("callgrind named-groups %s: wrong output" % way)
        classes, _ = charge(profile)
        rows.append((name, classes, profile.total))
    text = ["### Instructions of the named-groups programs (callgrind, %d lines, 1 MiB blocks)\n" % lines,
            "Whole programs, per line, loading and start-up included; calls into the C library are "
            "charged to the calling object, PCRE includes its JIT code.\n",
            "| program | package | PCRE | Regina | other | whole, Ir per line |",
            "|---|---:|---:|---:|---:|---:|"]
    for name, classes, total in rows:
        text.append("| REXX + %s | %s | %.0f |" % (name, " | ".join(
            "%.0f" % (max(classes[c], 0.0) / lines) for c in ("package", "PCRE", "Regina", "other")), total / lines))
    text.append("")
    return text
