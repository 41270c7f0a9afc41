"""The package's own cost (bench/run --jobs cost): five figures, each the
package against the fastest loop the library allows for the same work (its
anchor), printed with the goal it is judged by.

  per call   one PCREExec call of the per-line job under callgrind: the
             package's own instructions (without PCRE and Regina) against
             BENCHFLOOR's AnchorExec, a handler that reads the same
             arguments and sets the same elements in one chained request;
             the goal is on the package's count itself.
  count      PCREExecAll with the counting letter over DNA of 25, 50 and
             100 MB, /a/ (a match every 4.3 bytes), against bench_whole
             count, a C loop on pcre_jit_exec over the same buffer.
  subst      PCRESubst of /a/ by [$0] over the same DNA, against
             bench_whole subst: pcre_jit_exec, the replacement parsed once,
             the output one buffer that doubles when full.
  redux      the whole regex-redux program over fasta files of 50 and
             100 MB, against bench_regexredux (C on pcre_exec with the JIT).
  memory     the peak resident size (max RSS) of the same runs, measured by
             bench_peak around each process; the goal is at 100 MB.

Timed programs run in rounds, package and anchor interleaved with the order
rotating each round (running.rounds); a ratio is the median of the
same-round ratios, of CPU time (user + system), which other load on the
machine disturbs less than the wall clock; the wall-clock ratio is given
beside it.  Both package builds are measured against the one anchor on
PCRE 8.  The job also writes cost.svg (svg.py): cost per match against
the number of matches and cost per byte against the subject's size."""

import concurrent.futures
import json
import os
import resource
import statistics
import subprocess
import sys
import time

import attribution
import jobs
import programs as progs
import svg
from inputs import HERE, PYTHON, generate
from report import verdict
from running import Failure, ratio_median, rounds, run

# The goals.
MAX_OWN_PER_CALL = 700       # instructions of the package's own per PCREExec call
MAX_COUNT_RATIO = 1.10
MAX_SUBST_RATIO = 1.3
MAX_REDUX_RATIO = 1.2
MAX_PEAK_RATIO = 2.0

DNA_BYTES = (25_000_000, 50_000_000, 100_000_000)
# The same work under callgrind, instructions per match: some 465,000
# matches are plenty for counts that do not depend on the size.
CALLGRIND_DNA_BYTES = 2_000_000
# fasta.py N: some 10.17 * N bytes of fasta, 10 * N of sequence in it.
REDUX_N = (5_000_000, 10_000_000)
REDUX_GOAL_N = 5_000_000     # the time goal is at 50 MB
PEAK_N = 10_000_000          # the memory goal at 100 MB
DENSE_PATTERN = "/a/"
DENSE_C = ["a"]
DENSE_REPLACEMENT = "[$0]"

ANCHOR = "anchor"
BUILDS = (("PCRE 8", "package_dir"), ("PCRE2", "package2_dir"))
ANCHOR_EXEC = "AnchorExec"
PEAK_TAG = "bench_peak: "
SPLIT = ("package", "PCRE", "Regina", "other", "total")


def builds(p):
    return [(label, getattr(p, attr)) for label, attr in BUILDS if getattr(p, attr, None)]


def dna_path(p, size):
    return os.path.join(p.inputs, "dna-%d.seq" % size)


def fasta_path(p, n):
    return os.path.join(p.inputs, "fasta-%d.fa" % n)


def make_inputs(p):
    """The DNA sequences and fasta files, each generated whole at its size
    (a prefix of a larger one would change the density: the first fifth is
    the ALU part, upper case), in parallel: some 70 s the first time."""
    gen = os.path.join(HERE, "gen", "fasta.py")
    work = [(dna_path(p, size), [PYTHON, gen, "--sequence", str(size // 10)])
            for size in DNA_BYTES + (CALLGRIND_DNA_BYTES,)]
    work += [(fasta_path(p, n), [PYTHON, gen, str(n)]) for n in REDUX_N]
    with concurrent.futures.ThreadPoolExecutor(len(work)) as pool:
        for f in [pool.submit(generate, path, argv, gen) for path, argv in work]:
            f.result()
    for size in DNA_BYTES + (CALLGRIND_DNA_BYTES,):
        if os.path.getsize(dna_path(p, size)) != size:
            raise Failure("%s: expected %d bytes" % (dna_path(p, size), size))


def _load():
    return os.getloadavg()[0]


# ---------------------------------------------------------------- per call

def job_per_call(p):
    """Instructions per call inside PCREExec (each build) and AnchorExec,
    by class, from one callgrind run each over the callgrind log; the runs
    go at once, each on one CPU."""
    programs = {label: (argv, env) for label, argv, env in progs.lines_programs(p, p.small_log, p.small_table)}
    argv, env = programs[progs.LINES_PACKAGE]
    runs = [("cost-exec-" + label.replace(" ", ""), argv, dict(env, REGINA_ADDON_DIR=d), "PCREExec", label)
            for label, d in builds(p)]
    runs.append(("cost-anchor", [progs.REGINA, p.rexx("lines_anchor.rexx"), p.small_log, p.small_table],
                 progs.floor_env(p), ANCHOR_EXEC, ANCHOR))
    expected = run([p.c_lines, p.small_log])[2]
    print("cost, per call: %d callgrind runs at once" % len(runs), file=sys.stderr)
    with concurrent.futures.ThreadPoolExecutor(len(runs)) as pool:
        futures = [(r, pool.submit(jobs.callgrind_run, p, r[0], r[1], r[2], r[3])) for r in runs]
        profiles = {}
        for (name, _, _, fn, label), f in futures:
            out, profile = f.result()
            if out != expected:
                raise Failure("cost, per call: %s printed %r, expected %r" % (name, out, expected))
            profiles[label] = (profile, fn)
    per_call = {}
    for label, (profile, fn) in profiles.items():
        calls = profile.calls_to(fn)
        classes, _ = attribution.charge(profile)
        per_call[label] = dict({k: v / calls for k, v in classes.items()}, total=profile.total / calls,
                               calls=calls)
    return per_call


def job_per_match(p):
    """Dense counting and substitution over the callgrind DNA: instructions
    per match by class, inside the package's call (--toggle-collect) and of
    the whole C program (its reading of the file is a few instructions per
    byte, against some 100 per match)."""
    path = dna_path(p, CALLGRIND_DNA_BYTES)
    c = os.path.join(p.build, "bench", "bench_whole")
    runs = []
    for kind, script, fn, extra in (("count", "whole_count.rexx", "PCREExecAll", []),
                                    ("subst", "whole_subst.rexx", "PCRESubst", [DENSE_REPLACEMENT])):
        runs.append(("cost-%s-anchor" % kind, [c, kind] + DENSE_C + extra + [path], {}, None, kind, ANCHOR))
        for label, d in builds(p):
            runs.append(("cost-%s-%s" % (kind, label.replace(" ", "")),
                         [progs.REGINA, p.rexx(script), DENSE_PATTERN] + extra + [path],
                         {"REGINA_ADDON_DIR": d, "LOCPATH": p.locale}, fn, kind, label))
    print("cost, per match: %d callgrind runs at once" % len(runs), file=sys.stderr)
    with concurrent.futures.ThreadPoolExecutor(len(runs)) as pool:
        futures = [(r, pool.submit(jobs.callgrind_run, p, r[0], r[1], r[2], r[3])) for r in runs]
        answers = {}
        found = {}
        for (name, _, _, _, kind, label), f in futures:
            out, profile = f.result()
            if answers.setdefault(kind, out) != out:
                raise Failure("cost, per match: %s printed %r, expected %r" % (name, out, answers[kind]))
            found[kind, label] = profile
    per_match = {}
    for (kind, label), profile in found.items():
        answer = int(answers[kind])
        matches = answer if kind == "count" else (answer - CALLGRIND_DNA_BYTES) // 2
        classes, _ = attribution.charge(profile)
        per_match[kind, label] = dict({k: v / matches for k, v in classes.items()},
                                      total=profile.total / matches, matches=matches)
    return per_match


# ---------------------------------------------------------------- timed

def whole_programs(p, kind):
    """Every size of one whole-text job: (tag, size, programs)."""
    c = os.path.join(p.build, "bench", "bench_whole")
    script = p.rexx("whole_subst.rexx" if kind == "subst" else "whole_count.rexx")
    extra_c = [DENSE_REPLACEMENT] if kind == "subst" else []
    extra_rexx = [DENSE_REPLACEMENT] if kind == "subst" else []
    out = []
    for size in DNA_BYTES:
        path = dna_path(p, size)
        tag = "%s %d MB: " % (kind, size // 1_000_000)
        rows = [(tag + ANCHOR, [c, kind] + DENSE_C + extra_c + [path], {})]
        for label, d in builds(p):
            rows.append((tag + label, [progs.REGINA, script, DENSE_PATTERN] + extra_rexx + [path],
                         {"REGINA_ADDON_DIR": d, "LOCPATH": p.locale}))
        out.append((tag, size, rows))
    return out


def job_whole(p, kind, runs):
    """count or subst at every size: {tag: {...}}."""
    sized = whole_programs(p, kind)
    programs = [row for _, _, rows in sized for row in rows]
    expected = {tag: jobs.reference_answer(programs, tag + ANCHOR) for tag, _, _ in sized}

    def check(label, out):
        tag = label.split(": ")[0] + ": "
        if out != expected[tag]:
            raise Failure("cost, %s: %s printed %r, expected %r" % (kind, label, out, expected[tag]))

    print("cost, %s: %d rounds" % (kind, runs), file=sys.stderr)
    wall, cpu = rounds(programs, runs, check)
    # The matches: the count itself, or for the substitution (each match of
    # one byte grows the text by the two brackets) the growth over 2.
    results = {}
    for tag, size, _ in sized:
        answer = int(expected[tag])
        matches = answer if kind == "count" else (answer - size) // 2
        results[tag] = {"size": size, "matches": matches, "wall": wall, "cpu": cpu}
    return results


def _run_peak(argv, env):
    """(wall s, CPU s, stdout, peak KiB) of argv run under bench_peak."""
    full_env = dict(os.environ, LC_ALL="C")
    full_env.pop("LANG", None)
    full_env.update(env)
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    proc = subprocess.run(argv, env=full_env, capture_output=True)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    err = proc.stderr.decode(errors="replace")
    if proc.returncode != 0:
        raise Failure("%s exited with %d:\n%s" % (" ".join(argv), proc.returncode, err))
    last = err.strip().splitlines()[-1] if err.strip() else ""
    if not last.startswith(PEAK_TAG):
        raise Failure("%s: no peak reported:\n%s" % (" ".join(argv), err))
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu, proc.stdout.decode(errors="replace"), int(last[len(PEAK_TAG):].split()[0])


def job_redux(p, runs):
    """regex-redux at each size under bench_peak, interleaved rounds:
    {tag: {...}} with wall, CPU and peak lists per label."""
    peak = os.path.join(p.build, "bench", "bench_peak")
    programs = []
    tags = []
    for n in REDUX_N:
        path = fasta_path(p, n)
        tag = "redux %d MB: " % round(os.path.getsize(path) / 1e6)
        tags.append((tag, n, path))
        programs.append((tag + ANCHOR, [peak, p.c_regexredux, path], {}))
        for label, d in builds(p):
            programs.append((tag + label, [peak, progs.REGINA, p.rexx("regexredux.rexx"), path],
                             {"REGINA_ADDON_DIR": d, "LOCPATH": p.locale}))
    wall = {label: [] for label, _, _ in programs}
    cpu = {label: [] for label, _, _ in programs}
    peaks = {label: [] for label, _, _ in programs}
    expected = {}
    print("cost, regex-redux: %d rounds" % runs, file=sys.stderr)
    for r in range(runs):
        order = programs[r % len(programs):] + programs[:r % len(programs)]
        for label, argv, env in order:
            w, c, out, kib = _run_peak(argv, env)
            tag = label.split(": ")[0] + ": "
            if expected.setdefault(tag, out) != out:
                raise Failure("cost, regex-redux: %s printed another output than %s" % (label, tag + ANCHOR))
            wall[label].append(w)
            cpu[label].append(c)
            peaks[label].append(kib)
        print("  round %d/%d done" % (r + 1, runs), file=sys.stderr)
    return {tag: {"n": n, "size": os.path.getsize(path), "wall": wall, "cpu": cpu, "peak": peaks}
            for tag, n, path in tags}


# ---------------------------------------------------------------- the job

def _ratio(times, tag, label):
    return ratio_median(times, tag + label, tag + ANCHOR)


def _row(figure, package, anchor, ratio, goal, ok):
    return "| %s | %s | %s | %s | %s | %s |" % (figure, package, anchor, ratio, goal, verdict(ok))


def job_cost(p, runs):
    """Returns (report lines, target rows); prints each figure as it is
    measured."""
    started = time.time()
    load_start = _load()
    make_inputs(p)
    rows = []

    def say(row):
        rows.append(row)
        print("cost: " + row, file=sys.stderr)

    per_call = job_per_call(p)
    per_match = job_per_match(p)
    anchor_own = per_call[ANCHOR]["package"]
    for label, _ in builds(p):
        own = per_call[label]["package"]
        say(_row("one PCREExec call, the package's own instructions, %s build" % label,
                 "%.0f Ir" % own, "%.0f Ir" % anchor_own, "%.2f" % (own / anchor_own),
                 "≤ %d Ir" % MAX_OWN_PER_CALL, own <= MAX_OWN_PER_CALL))
    series = []   # for the picture: (panel, name, build, [(x, y)])
    for kind, goal, what in (("count", MAX_COUNT_RATIO, "dense counting (PCREExecAll c, /a/)"),
                             ("subst", MAX_SUBST_RATIO, "dense PCRESubst (/a/ by [$0])")):
        results = job_whole(p, kind, runs)
        for tag, r in results.items():
            for label, _ in builds(p):
                ratio = _ratio(r["cpu"], tag, label)
                say(_row("%s, %d MB, %s build (%s matches)" % (what, r["size"] // 1_000_000, label,
                                                               "{:,}".format(r["matches"])),
                         "%.0f ms" % (1e3 * statistics.median(r["cpu"][tag + label])),
                         "%.0f ms" % (1e3 * statistics.median(r["cpu"][tag + ANCHOR])),
                         "%.2f (wall %.2f)" % (ratio, _ratio(r["wall"], tag, label)),
                         "≤ %.2f" % goal, ratio <= goal))
        for label in [ANCHOR] + [b for b, _ in builds(p)]:
            points_match = []
            points_byte = []
            for tag, r in results.items():
                t = statistics.median(r["cpu"][tag + label])
                points_match.append((r["matches"], 1e9 * t / r["matches"]))
                points_byte.append((r["size"], 1e9 * t / r["size"]))
            series.append(("match", kind, label, points_match))
            series.append(("byte", kind, label, points_byte))
    redux = job_redux(p, runs)
    for tag, r in redux.items():
        for label, _ in builds(p):
            ratio = _ratio(r["cpu"], tag, label)
            goal_here = r["n"] == REDUX_GOAL_N  # the other size shows how the ratio moves
            say(_row("regex-redux whole program, %d MB, %s build" % (round(r["size"] / 1e6), label),
                     "%.2f s" % statistics.median(r["cpu"][tag + label]),
                     "%.2f s" % statistics.median(r["cpu"][tag + ANCHOR]),
                     "%.2f (wall %.2f)" % (ratio, _ratio(r["wall"], tag, label)),
                     "≤ %.1f" % MAX_REDUX_RATIO + ("" if goal_here else " (goal at 51 MB)"),
                     ratio <= MAX_REDUX_RATIO))
    for tag, r in redux.items():
        anchor_peak = statistics.median(r["peak"][tag + ANCHOR])
        for label, _ in builds(p):
            mine = statistics.median(r["peak"][tag + label])
            say(_row("peak memory (max RSS), regex-redux %d MB, %s build" % (round(r["size"] / 1e6), label),
                     "%.0f MiB" % (mine / 1024), "%.0f MiB" % (anchor_peak / 1024),
                     "%.2f" % (mine / anchor_peak),
                     "≤ %.1f" % MAX_PEAK_RATIO + ("" if r["n"] == PEAK_N else " (goal at 102 MB)"),
                     mine <= MAX_PEAK_RATIO * anchor_peak))
    for label in [ANCHOR] + [b for b, _ in builds(p)]:
        byte = []
        memory = []
        for tag, r in redux.items():
            byte.append((r["size"], 1e9 * statistics.median(r["cpu"][tag + label]) / r["size"]))
            memory.append((r["size"], 1024 * statistics.median(r["peak"][tag + label]) / r["size"]))
        series.append(("byte", "regex-redux", label, byte))
        series.append(("memory", "regex-redux", label, memory))
    elapsed = time.time() - started
    load_end = _load()
    picture = os.path.join(p.out, "cost.svg")
    shown = os.path.relpath(picture, os.path.dirname(HERE))
    note = ("bench/run --jobs cost, %s, medians of %d rounds, load average %.1f to %.1f on %d CPUs"
            % (time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime(started)), runs, load_start, load_end,
               os.cpu_count()))
    # The points also as data, so that svg.py can draw them again.
    with open(os.path.join(p.out, "cost.json"), "w") as f:
        json.dump({"note": note, "series": series}, f, indent=1)
    svg.write_cost(picture, series, note)
    section = ["## The package's own cost\n",
               "Each figure is the package against its anchor, the fastest loop the library allows "
               "for the same work (`cost.py` says how each is measured).  Times are medians of %d "
               "rounds with package and anchor interleaved; ratios are medians of the same-round "
               "ratios of CPU time (user + system), the wall-clock ratio beside them.  Load average "
               "(1 minute) %.1f at the start of the job and %.1f at its end, on %d CPUs; the job took "
               "%.0f s.  Picture: `%s`.\n" % (runs, load_start, load_end, os.cpu_count(), elapsed, shown),
               "| figure | package | anchor | ratio | goal | |",
               "|---|---:|---:|---:|---|---|"] + rows + [""]
    section += _per_call_split(per_call, builds(p))
    section += _per_match_split(per_match, builds(p))
    print("cost: load average %.1f at the start, %.1f at the end, on %d CPUs; %.0f s"
          % (load_start, load_end, os.cpu_count(), elapsed), file=sys.stderr)
    return section, rows


def _ir(value):
    return "%.0f" % (value if abs(value) >= 0.5 else 0.0)  # rounding of the estimate, not a cost


def _per_match_split(per_match, built):
    matches = per_match["count", ANCHOR]["matches"]
    out = ["Instructions per match (callgrind over %d bytes of the same DNA, %d matches): inside "
           "the `PCREExecAll` or `PCRESubst` call for the package (`--toggle-collect`), the whole "
           "program for C, whose own code and C library calls are \"other\":\n"
           % (CALLGRIND_DNA_BYTES, matches),
           "| work | program | package's own | PCRE | Regina | other | whole |",
           "|---|---|---:|---:|---:|---:|---:|"]
    for kind, what in (("count", "dense counting"), ("subst", "dense PCRESubst")):
        for label in [ANCHOR] + [b for b, _ in built]:
            c = per_match[kind, label]
            name = "C on pcre_jit_exec" if label == ANCHOR else "package, %s build" % label
            out.append("| %s | %s | %s |" % (what, name, " | ".join(_ir(c[k]) for k in SPLIT)))
    out.append("")
    return out


def _per_call_split(per_call, built):
    out = ["Instructions per call inside the handler (callgrind, `--toggle-collect`, %d calls of "
           "the per-line job), by whose code ran them; calls into the C library are charged to "
           "the caller:\n" % per_call[ANCHOR]["calls"],
           "| handler | package's own | PCRE | Regina | other | whole call |",
           "|---|---:|---:|---:|---:|---:|"]
    for label, _ in built:
        c = per_call[label]
        out.append("| PCREExec, %s build | %s |" % (label, " | ".join(_ir(c[k]) for k in SPLIT)))
    c = per_call[ANCHOR]
    out.append("| AnchorExec | %s |" % " | ".join(_ir(c[k]) for k in SPLIT))
    out.append("")
    return out
