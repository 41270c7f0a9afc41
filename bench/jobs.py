"""The jobs: each runs its programs, checks that they all give the same
answer and returns what it measured.  The prose around the numbers is
report.py's."""

import os
import statistics
import sys

import attribution
import backends
import callgrind
import programs as progs
from inputs import CALLGRIND_LINES, LOG_LINES, SEQUENCE_BYTES
from running import Failure, ratio_median, rounds, run

LOCALE = "de_DE.ISO-8859-1"
INIT_CALLS = 100_000
COMPILE_CALLS = 1_000_000
# The counting step's programs take a third of a second, and single rounds
# of them on a loaded machine scatter by a third: they get this many times
# the rounds of the others, which cost little beside the 17 s of the
# PCREExec loop.
COUNT_ROUNDS_FACTOR = 4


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


# ---------------------------------------------------------------- timed jobs

def job_lines(p, runs):
    programs = backends.with_pcre2(p, progs.lines_programs(p, p.log, p.table))
    expected = reference_answer(programs, progs.C_JIT)
    print("per-line job: %d rounds" % runs, file=sys.stderr)
    times = rounds(programs, runs, lines_checker(expected))
    wall, cpu = times
    return {
        "lines": LOG_LINES,
        "expected": expected.strip(),
        "times": times,
        "all_to_loop": (ratio_median(wall, progs.LINES_ALL, progs.LINES_PACKAGE),
                        ratio_median(cpu, progs.LINES_ALL, progs.LINES_PACKAGE)),
        "floor": (ratio_median(wall, progs.LINES_PACKAGE, progs.LINES_FLOOR),
                  ratio_median(cpu, progs.LINES_PACKAGE, progs.LINES_FLOOR)),
        "twins": backends.twin_ratios(times),
    }


def job_redux(p, runs):
    """The counting step of regex-redux."""
    programs = backends.with_pcre2(p, progs.redux_programs(p))
    expected = reference_answer(programs, progs.C_JIT)
    check = exact_checker("regex-redux counting", expected)
    print("regex-redux counting job: %d rounds" % runs, file=sys.stderr)
    times = rounds(programs, runs, check)
    quick_labels = (progs.COUNT_ALL, progs.COUNT_ALL + progs.HEAP_KEPT, progs.C_JIT,
                    progs.COUNT_ALL + backends.PCRE2_SUFFIX)
    quick = [entry for entry in programs if entry[0] in quick_labels]
    extra = runs * (COUNT_ROUNDS_FACTOR - 1)
    print("regex-redux counting job: %d more rounds of %s" % (extra, ", ".join(e[0] for e in quick)),
          file=sys.stderr)
    for whole, more in zip(times, rounds(quick, extra, check)):
        for label, values in more.items():
            whole[label].extend(values)
    counts = expected.splitlines()
    wall = times[0]

    def beyond(label):
        return statistics.median(wall[label]) - statistics.median(wall[progs.C_JIT])
    return {
        "bytes": SEQUENCE_BYTES,
        "variants": len(counts),
        "matches": sum(int(line.split()[-1]) for line in counts),
        "times": times,
        "runs": runs,
        "quick_runs": runs * COUNT_ROUNDS_FACTOR,
        "beyond": {label: beyond(label) for label in
                   (progs.COUNT_ALL, progs.COUNT_ALL + progs.HEAP_KEPT,
                    progs.COUNT_LOOP, progs.COUNT_LOOP + progs.HEAP_KEPT)},
        "to_c": (ratio_median(times[0], progs.COUNT_ALL, progs.C_JIT),
                 ratio_median(times[1], progs.COUNT_ALL, progs.C_JIT)),
        "twins": backends.twin_ratios(times),
    }


def job_regexredux(p, runs, peers):
    """The whole regex-redux program; ratios of the REXX program to each of
    `peers`."""
    programs = backends.with_pcre2(p, progs.regexredux_programs(p))
    expected = reference_answer(programs, progs.C_JIT)
    print("regex-redux job: %d rounds" % runs, file=sys.stderr)
    times = rounds(programs, runs, exact_checker("regex-redux", expected))
    lines = expected.splitlines()
    return {
        "lengths": expected.split()[-3:],
        "variants": lines.index(""),
        "iub": progs.iub_substitutions(p),
        "times": times,
        "to_peer": {peer: (ratio_median(times[0], progs.REDUX_PACKAGE, peer),
                           ratio_median(times[1], progs.REDUX_PACKAGE, peer)) for peer in peers},
        "twins": backends.twin_ratios(times),
    }


# ---------------------------------------------------------------- callgrind

def callgrind_run(p, name, argv, env, toggle=None):
    os.makedirs(p.callgrind, exist_ok=True)
    out_file = os.path.join(p.callgrind, name + ".out")
    vg = ["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out_file]
    if toggle:
        vg.append("--toggle-collect=" + toggle)
    out = run(vg + argv, env)[2]
    return out, callgrind.read(out_file)


# name of the run, program, the function collected alone (None: all)
CALLGRIND_LINE_RUNS = (("package-exec", progs.LINES_PACKAGE, "PCREExec"),
                       ("floor-exec", progs.LINES_FLOOR, "FloorExec"),
                       ("package", progs.LINES_PACKAGE, None),
                       ("floor", progs.LINES_FLOOR, None))


def job_callgrind(p):
    """The per-line job under callgrind: instructions per call of PCREExec
    and of the floor's FloorExec by class, and per line of the whole loop."""
    log, table = p.small_log, p.small_table
    programs = {label: (argv, env) for label, argv, env in progs.lines_programs(p, log, table)}
    expected = run([p.c_lines, log])[2]
    print("callgrind: %d runs over %d lines" % (len(CALLGRIND_LINE_RUNS), CALLGRIND_LINES), file=sys.stderr)
    results = {}
    for name, label, toggle in CALLGRIND_LINE_RUNS:
        argv, env = programs[label]
        out, profile = callgrind_run(p, name, argv, env, toggle)
        if out != expected:
            raise Failure("callgrind %s printed %r, expected %r" % (name, out, expected))
        results[name] = profile
    if p.package2_dir:
        argv, env = programs[progs.LINES_PACKAGE]
        out, profile = callgrind_run(p, "package2-exec", argv, dict(env, REGINA_ADDON_DIR=p.package2_dir),
                                     "PCREExec")
        if out != expected:
            raise Failure("callgrind package2-exec printed %r, expected %r" % (out, expected))
        results["package2-exec"] = profile

    calls = {}
    per_call = {}
    package_functions = None
    for name, fn in (("package-exec", "PCREExec"), ("floor-exec", "FloorExec"), ("package2-exec", "PCREExec")):
        if name not in results:
            continue
        profile = results[name]
        calls[name] = profile.calls_to(fn)
        classes, by_function = attribution.charge(profile)
        per_call[name] = {k: v / calls[name] for k, v in classes.items()}
        per_call[name]["total"] = profile.total / calls[name]
        if name == "package-exec":
            package_functions = by_function
    pkg_call = per_call["package-exec"]
    matching = int(expected.split()[0])

    # The whole loop per line, without the one-time work before it (loading
    # the package, compiling; loading the floor's answers).
    pkg, floor = results["package"], results["floor"]
    return {
        "lines": CALLGRIND_LINES,
        "calls": calls["package-exec"],
        "matching": matching,
        "elements_per_match": progs.elements_per_match(p),
        "per_call": per_call,
        "package_functions": {fn: ir / calls["package-exec"] for fn, ir in package_functions.items()},
        "share": pkg_call["package"] / pkg_call["total"],
        "regina_per_element": pkg_call["Regina"] * calls["package-exec"]
                              / (matching * progs.elements_per_match(p)),
        "pkg_line": (pkg.total - attribution.one_time_cost(pkg, {"PCRELoad", "PCRECompile"})) / CALLGRIND_LINES,
        "floor_line": (floor.total - attribution.one_time_cost(floor, {"FloorLoad"})) / CALLGRIND_LINES,
        "pkg_line_in_call": attribution.one_time_cost(pkg, {"PCREExec"}) / CALLGRIND_LINES,
        "floor_line_in_call": attribution.one_time_cost(floor, {"FloorExec"}) / CALLGRIND_LINES,
        "pcre2_call": per_call.get("package2-exec"),
    }


def job_callgrind_regexredux(p):
    """The whole regex-redux program in REXX and in C under callgrind, by
    class of code, so that the REXX program's instructions beyond C's are
    named."""
    expected = run([p.c_regexredux, p.fasta])[2]
    print("callgrind: regex-redux in REXX and in C", file=sys.stderr)
    profiles = {}
    for name, argv, env in (("regexredux", [progs.REGINA, p.rexx("regexredux.rexx"), p.fasta],
                             progs.package_env(p)),
                            ("regexredux-c", [p.c_regexredux, p.fasta], {})):
        out, profiles[name] = callgrind_run(p, name, argv, env)
        if out != expected:
            raise Failure("callgrind %s printed %r, expected %r" % (name, out, expected))
    rexx, c = profiles["regexredux"], profiles["regexredux-c"]
    rexx_classes, package_functions = attribution.charge(rexx)
    c_classes, _ = attribution.charge(c)
    matches = attribution.package_match_calls(rexx)
    c_matches = c.calls_to("pcre_exec")
    return {
        "matches": matches,
        "c_matches": c_matches,
        "subst_calls": rexx.calls_to("PCRESubst"),
        "exec_all_calls": rexx.calls_to("PCREExecAll"),
        "classes": {"rexx": rexx_classes, "c": c_classes},
        "totals": {"rexx": rexx.total, "c": c.total},
        "package_per_match": rexx_classes["package"] / matches,
        "c_own_per_match": c_classes["other"] / c_matches,
        "package_functions": {fn: ir / matches for fn, ir in package_functions.items()},
        "tls_per_match": attribution.package_tls_cost(rexx) / matches,
        "ratio": rexx.total / c.total,
    }


# ---------------------------------------------------------------- memory

def job_memory(p):
    """Peak resident size of regina after 1 and after N calls."""
    env = progs.package_env(p)
    cases = [
        ("PCREInit('%s')" % LOCALE, ["init", None, LOCALE], INIT_CALLS, LOCALE + "\n"),
        ("PCRECompile('RE', '/(a+)b/i')", ["compile", None], COMPILE_CALLS, "0 0 2 5 0 2 5\n"),
    ]
    print("memory: %d PCREInit, %d PCRECompile calls" % (INIT_CALLS, COMPILE_CALLS), file=sys.stderr)
    rows = []
    for label, args, n, expected in cases:
        peaks = []
        for count in (1, n):
            argv = [progs.REGINA, p.rexx("memory.rexx")] + [str(count) if a is None else a for a in args]
            out = run(argv, env)[2]
            answer, _, peak = out.rpartition("peak ")
            kib = int(peak) if peak.strip().isdigit() else -1
            if answer != expected or kib < 0:
                raise Failure("memory %s: printed %r, expected %r" % (label, out, expected))
            peaks.append(kib)
        rows.append({"label": label, "calls": n, "first": peaks[0], "last": peaks[1],
                     "growth_mib": (peaks[1] - peaks[0]) / 1024.0})
    return {"rows": rows, "worst_mib": max(r["growth_mib"] for r in rows)}
