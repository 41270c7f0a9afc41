"""The benchmark driver behind bench/run: makes the inputs, runs every
comparison side by side, checks that all programs give the same answer and
prints one Markdown report.

Times are wall-clock seconds of whole processes.  Each round runs every
program of a job once, in an order that rotates from round to round, so
that a slow spell of the machine falls on all of them alike; a ratio is
taken within each round and the report gives the median over the rounds.
Instruction counts come from callgrind and are repeatable to the last
digit, which the times on a shared machine are not.

The parts: running.py (processes and rounds), inputs.py (the generated
inputs and the paths), programs.py (the programs of each job and the facts
read from them), jobs.py (what each job measures), attribution.py (whose
instructions are whose under callgrind) and report.py (the prose);
cost.py (the package's own cost against its anchors, with svg.py's
picture), backends.py (the PCRE2 build's twin of every package row) and whole.py
(the whole-text jobs and the reused stem, with their prose), scaling.py
(stems at scale and the named-groups job)."""

import argparse
import datetime
import os
import sys

import backends
import cost
import files
import jobs
import records
import report
import rxgrep_jobs
import scaling
import whole
import workbound
from inputs import Paths, make_inputs
from running import Failure

# Targets of the package, judged at the end of the report.
MAX_FLOOR_RATIO = 1.3
# The counting step of regex-redux with PCREExecAll against C with the JIT.
MAX_COUNT_RATIO = 1.5
# The whole regex-redux program in REXX must take less time than these.
FASTER_THAN = ("Perl", "Python 3")
MAX_PACKAGE_SHARE = 0.05
# The package's own instructions in one PCREExec call of the per-line job.
MAX_OWN_PER_CALL = 700
# "A few MiB" beyond the first call.
MAX_GROWTH_MIB = 5.0
# The records job: counting and sparse printing with the batch function
# against pcregrep, against the per-line loop, and against Perl and Python.
MAX_RECORDS_PCREGREP_RATIO = 2.0
MIN_RECORDS_LOOP_SPEEDUP = 8.0
# rxgrep on the records corpus: these tasks within this factor of pcregrep.
MAX_RXGREP_PCREGREP_RATIO = 2.0
RXGREP_TARGET_TASKS = ("count", "nomatch", "sparse")

JOBS = ("cost", "lines", "redux", "regexredux", "records", "rxgrep", "rxgrepjobs", "callgrind", "memory", "whole",
        "stems", "scale", "accesslog", "files", "workbound")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--build-pcre2", help="a second package build, on PCRE2, measured beside it")
    parser.add_argument("--runs", type=int, default=5, help="rounds per timed job (default 5)")
    parser.add_argument("--jobs", default=",".join(JOBS),
                        help="comma-separated subset of " + ",".join(JOBS))
    args = parser.parse_args(argv)
    wanted = set(args.jobs.split(","))
    if not wanted <= set(JOBS):
        parser.error("unknown job: %s" % ", ".join(sorted(wanted - set(JOBS))))
    p = Paths(os.path.abspath(args.out), os.path.abspath(args.build),
              os.path.abspath(args.build_pcre2) if args.build_pcre2 else None)
    started = datetime.datetime.now(datetime.timezone.utc)
    make_inputs(p)

    load_before = os.getloadavg()[0]
    text = ["# Benchmark results, %s\n" % started.strftime("%Y-%m-%d %H:%M UTC"),
            report.source_line() + "  " + report.version_line(),
            "Times of whole processes, wall clock and CPU (user + system), %d rounds." % args.runs, ""]
    targets = []
    # The package's own cost first: its table opens the report.
    if "cost" in wanted:
        text += cost.job_cost(p, args.runs)[0]
    if "files" in wanted:
        cost.make_inputs(p)
        text += files.job_files(p, args.runs)
    if "lines" in wanted:
        r = jobs.job_lines(p, args.runs)
        text += report.lines_section(r)
        for kind, ratio in zip(("wall", "CPU"), r["floor"]):
            targets.append(report.target_row(
                "REXX per-line job with the package ÷ with the floor (%s time)" % kind,
                "≤ %.1f" % MAX_FLOOR_RATIO, ratio, ratio <= MAX_FLOOR_RATIO))
        targets += backends.target_rows("REXX per-line job", r["twins"], jobs.progs.LINES_PACKAGE, report.verdict)
    if "redux" in wanted:
        r = jobs.job_redux(p, args.runs)
        text += report.redux_section(r)
        for kind, ratio in zip(("wall", "CPU"), r["to_c"]):
            targets.append(report.target_row(
                "regex-redux counting step, PCREExecAll c ÷ C with the JIT (%s time)" % kind,
                "≤ %.1f" % MAX_COUNT_RATIO, ratio, ratio <= MAX_COUNT_RATIO))
    if "regexredux" in wanted:
        r = jobs.job_regexredux(p, args.runs, FASTER_THAN)
        text += report.regexredux_section(r)
        for peer in FASTER_THAN:
            for kind, ratio in zip(("wall", "CPU"), r["to_peer"][peer]):
                targets.append(report.target_row(
                    "regex-redux whole program, REXX + package ÷ %s (%s time)" % (peer, kind),
                    "< 1", ratio, ratio < 1))
        targets += backends.target_rows("regex-redux whole program", r["twins"], jobs.progs.REDUX_PACKAGE,
                                        report.verdict)
    if "records" in wanted:
        ratios = records.job_records(p, args.runs, text)
        for mode in ("count", "print"):
            for kind, i in (("wall", 0), ("CPU", 1)):
                r = ratios[mode][records.RECORDS_PCREGREP][i]
                targets.append("| records job, %s: PCREGrepBlock ÷ pcregrep (%s time) | ≤ %.0f | %.2f | %s |"
                               % (mode, kind, MAX_RECORDS_PCREGREP_RATIO, r,
                                  report.verdict(r <= MAX_RECORDS_PCREGREP_RATIO)))
            for kind, i in (("wall", 0), ("CPU", 1)):
                speedup = 1.0 / ratios[mode][records.RECORDS_LOOP][i]
                targets.append("| records job, %s: PCREExec loop ÷ PCREGrepBlock (%s time) | ≥ %.0f | %.2f | %s |"
                               % (mode, kind, MIN_RECORDS_LOOP_SPEEDUP, speedup,
                                  report.verdict(speedup >= MIN_RECORDS_LOOP_SPEEDUP)))
            for peer in FASTER_THAN:
                r = ratios[mode][peer][0]
                targets.append("| records job, %s: PCREGrepBlock ÷ %s (wall time) | < 1 | %.2f | %s |"
                               % (mode, peer, r, report.verdict(r < 1)))
        inv = ratios["invert"]
        for label, (wall, cpu) in ((records.RECORDS_PCREGREP, inv[records.RECORDS_PCREGREP]),
                                   (records.RECORDS_LOOP, inv[records.RECORDS_LOOP])):
            targets.append("| records job, invert: PCREGrepBlock ÷ %s (wall, CPU) | reported | %.2f, %.2f | |"
                           % (label, wall, cpu))
        wall, cpu = inv[records.RECORDS_RUNS + " ÷ pcregrep"]
        targets.append("| records job, invert: PCREGrepBlock with runs by CHAROUT ÷ pcregrep (wall, CPU) | reported | %.2f, %.2f | |"
                       % (wall, cpu))
    if "rxgrep" in wanted:
        ratios = records.job_rxgrep(p, args.runs, text)
        for task, title, _ in records.RXGREP_TASKS:
            for kind, i in (("wall", 0), ("CPU", 1)):
                r = ratios[task][records.RECORDS_PCREGREP][i]
                g = ratios[task]["grep -P"][i]
                if task in RXGREP_TARGET_TASKS:
                    targets.append("| rxgrep, %s: rxgrep ÷ pcregrep (%s time; ÷ grep -P %.2f) | ≤ %.0f | %.2f | %s |"
                                   % (title, kind, g, MAX_RXGREP_PCREGREP_RATIO, r,
                                      report.verdict(r <= MAX_RXGREP_PCREGREP_RATIO)))
                else:
                    targets.append("| rxgrep, %s: rxgrep ÷ pcregrep (%s time; ÷ grep -P %.2f) | reported | %.2f | |"
                                   % (title, kind, g, r))
    if "rxgrepjobs" in wanted:
        section, rows = rxgrep_jobs.job_rxgrep_jobs(p, args.runs)
        text += section
        targets += rows
    if "workbound" in wanted:
        text += workbound.job_workbound(p)
    if "callgrind" in wanted:
        r = jobs.job_callgrind(p)
        text += report.callgrind_section(r)
        text += report.callgrind_regexredux_section(jobs.job_callgrind_regexredux(p))
        records.job_callgrind_records(p, text)
        ir_ratio = r["pkg_line"] / r["floor_line"]
        targets.append(report.target_row(
            "REXX per-line job with the package ÷ with the floor (instructions per line)",
            "≤ %.1f" % MAX_FLOOR_RATIO, ir_ratio, ir_ratio <= MAX_FLOOR_RATIO))
        targets.append("| package's own code in a PCREExec call | ≤ %.0f%% | %.1f%% | %s |"
                       % (100 * MAX_PACKAGE_SHARE, 100 * r["share"],
                          report.verdict(r["share"] <= MAX_PACKAGE_SHARE)))
        own = [("PCRE 8", r["per_call"]["package-exec"]["package"])]
        if r.get("pcre2_call"):
            own.append(("PCRE2", r["pcre2_call"]["package"]))
        for label, ir in own:
            targets.append("| package's own instructions per PCREExec call, %s build | ≤ %d | %.0f | %s |"
                           % (label, MAX_OWN_PER_CALL, ir, report.verdict(ir <= MAX_OWN_PER_CALL)))
    for job, run_job in (("whole", whole.job_whole), ("stems", whole.job_stems), ("scale", scaling.job_scale),
                         ("accesslog", scaling.job_access_log)):
        if job in wanted:
            section, rows = run_job(p, args.runs)
            text += section
            targets += rows
    if "memory" in wanted:
        r = jobs.job_memory(p)
        text += report.memory_section(r)
        growth = r["worst_mib"]
        targets.append("| largest growth of the memory jobs | ≤ %.0f MiB | %.2f MiB | %s |"
                       % (MAX_GROWTH_MIB, growth, report.verdict(growth <= MAX_GROWTH_MIB)))
    # Work of others on the machine slows single runs unevenly; the load
    # tells how much there was.
    text.insert(3, "Load average (1 minute) when the run began: %.1f; when it ended: %.1f, on %d CPUs."
                % (load_before, os.getloadavg()[0], os.cpu_count()))
    text += report.targets_section(targets)
    result = "\n".join(text)
    with open(os.path.join(p.out, "results.md"), "w") as f:
        f.write(result)
    print(result)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except Failure as e:
        print("bench: %s" % e, file=sys.stderr)
        sys.exit(1)
