"""The records job and the rxgrep job on the records corpus (C-like source
of at least 50 MB): the batch functions PCREGrepBlock and PCREGrep against
the per-line loop and the peers, and rxgrep against grep -P and pcregrep.
Each job writes its section of the report itself."""

import os
import sys

from attribution import charge, short_name
from inputs import CALLGRIND_SOURCE_LINES, ROOT, SOURCE_LINES
from jobs import callgrind_run, exact_checker, reference_answer
from programs import PYTHON, REGINA, package_env
from report import timing_table
from running import Failure, ratio_median, rounds, run

RECORD_PATTERN = r"^#define\s+\w+_MAX\b"
# A pattern of the same shape that no line of the corpus matches.
NO_RECORD_PATTERN = r"^#define\s+\w+_NEVER\b"


# ---------------------------------------------------------------- records

RECORDS_BATCH = "REXX + PCREGrepBlock"
RECORDS_RUNS = "REXX + PCREGrepBlock, runs by CHAROUT"
RECORDS_LOOP = "REXX + PCREExec loop"
RECORDS_PCREGREP = "pcregrep"
RECORDS_TASKS = (
    ("count", "count the matching lines", "-c"),
    ("print", "print the matching lines", None),
    ("invert", "print the other lines", "-v"),
)


def records_programs(p, mode, flag, source):
    grep_flags = [flag] if flag else []
    programs = [
        (RECORDS_BATCH, [REGINA, p.rexx("records_grep.rexx"), mode, source], package_env(p)),
        (RECORDS_LOOP, [REGINA, p.rexx("records_loop.rexx"), mode, source], package_env(p)),
        ("Perl", ["perl", p.peer("records.pl"), mode, source], {}),
        ("Python 3", [PYTHON, p.peer("records.py"), mode, source], {}),
        ("PHP, preg_grep", ["php", p.peer("records.php"), mode, source], {}),
        (RECORDS_PCREGREP, ["pcregrep"] + grep_flags + [RECORD_PATTERN, source], {}),
        ("grep -P", ["grep", "-P"] + grep_flags + [RECORD_PATTERN, source], {}),
    ]
    if mode == "invert":
        programs.insert(1, (RECORDS_RUNS, [REGINA, p.rexx("records_grep.rexx"), "runs", source],
                            package_env(p)))
    return programs


def job_records(p, runs, report):
    """Count, print and print the others of the lines matching one pattern:
    the batch function against the per-line loop and the peers.  Returns
    {mode: {label: (wall ratio, CPU ratio)}} of the batch program's time
    to each other program's."""
    lines = SOURCE_LINES
    size = os.path.getsize(p.source)
    report.append("## Records job: %d lines of C-like source, %d bytes\n" % (lines, size))
    report.append("Each program selects the lines matching `%s`: counts them, prints them, or "
                  "prints the others.  `%s` reads the file with CHARIN in blocks of 64 KiB and "
                  "makes one PCREGrepBlock call per block (letter p, the unterminated last line "
                  "carried to the next block), then SAYs each selected line; `%s` prints the "
                  "others as the runs of each block between the matching lines, one CHAROUT per "
                  "run, from the positions PCREGrepBlock gives; `%s` is LINEIN and one PCREExec "
                  "per line.  Perl and Python read line by line, PHP reads the file into an "
                  "array and calls preg_grep.  Every program printed the same bytes as "
                  "pcregrep.\n" % (RECORD_PATTERN, RECORDS_BATCH, RECORDS_RUNS, RECORDS_LOOP))
    results = {}
    for mode, title, flag in RECORDS_TASKS:
        programs = records_programs(p, mode, flag, p.source)
        expected = reference_answer(programs, RECORDS_PCREGREP)
        print("records job, %s: %d rounds" % (mode, runs), file=sys.stderr)
        times = rounds(programs, runs, exact_checker("records " + mode, expected))
        selected = expected.strip() if mode == "count" else str(expected.count("\n"))
        report.append("### %s (%s lines printed)\n" % (title[0].upper() + title[1:], selected)
                      if mode != "count" else "### %s (%s lines)\n" % (title[0].upper() + title[1:], selected))
        report.append(timing_table(times, RECORDS_BATCH))
        report.append("")
        results[mode] = {label: (ratio_median(times[0], RECORDS_BATCH, label),
                                 ratio_median(times[1], RECORDS_BATCH, label))
                         for label in times[0] if label != RECORDS_BATCH}
        if mode == "invert":
            results[mode][RECORDS_RUNS + " ÷ pcregrep"] = (
                ratio_median(times[0], RECORDS_RUNS, RECORDS_PCREGREP),
                ratio_median(times[1], RECORDS_RUNS, RECORDS_PCREGREP))
    return results


# ---------------------------------------------------------------- rxgrep

RXGREP = "rxgrep"
RXGREP_TASKS = (
    ("count", "count the matching lines (-c)", ["-c", RECORD_PATTERN]),
    ("nomatch", "search for lines that none matches", [NO_RECORD_PATTERN]),
    ("sparse", "print the matching lines with their numbers (-n)", ["-n", RECORD_PATTERN]),
    ("only", "print the matches (-o)", ["-o", RECORD_PATTERN]),
    ("invert", "print the other lines (-v)", ["-v", RECORD_PATTERN]),
)


def rxgrep_programs(p, args, source):
    """rxgrep, grep -P and pcregrep with the same arguments.  Each runs
    under sh so that status 1 (no line selected) counts as success."""
    def tolerant(argv):
        return ["sh", "-c", '"$@"; [ $? -le 1 ]', "sh"] + argv
    return [
        (RXGREP, tolerant([REGINA, "-a", os.path.join(ROOT, "tools", "rxgrep")] + args + [source]),
         package_env(p)),
        ("grep -P", tolerant(["grep", "-P"] + args + [source]), {}),
        (RECORDS_PCREGREP, tolerant(["pcregrep"] + args + [source]), {}),
    ]


def job_rxgrep(p, runs, report):
    """rxgrep against grep -P and pcregrep on the records corpus.  Returns
    {task: {label: (wall ratio, CPU ratio)}} of rxgrep's time to each."""
    size = os.path.getsize(p.source)
    report.append("## rxgrep: %d lines of C-like source, %d bytes\n" % (SOURCE_LINES, size))
    report.append("`tools/rxgrep` as installed (Regina, `-a`), `grep -P` (GNU grep 3.8, "
                  "PCRE2) and `pcregrep` (PCRE 8.39) with the same arguments over the "
                  "records corpus, output to a pipe; every program printed the same bytes "
                  "as grep -P.  The pattern is `%s`; the search for lines that none matches "
                  "uses `%s`.\n" % (RECORD_PATTERN, NO_RECORD_PATTERN))
    results = {}
    for task, title, args in RXGREP_TASKS:
        programs = rxgrep_programs(p, args, p.source)
        expected = reference_answer(programs, "grep -P")
        print("rxgrep job, %s: %d rounds" % (task, runs), file=sys.stderr)
        times = rounds(programs, runs, exact_checker("rxgrep " + task, expected))
        report.append("### %s (`%s`, %d output lines)\n"
                      % (title[0].upper() + title[1:], " ".join(args[:-1]) or "no option",
                         expected.count("\n")))
        report.append(timing_table(times, RXGREP))
        report.append("")
        results[task] = {label: (ratio_median(times[0], RXGREP, label),
                                 ratio_median(times[1], RXGREP, label))
                         for label in times[0] if label != RXGREP}
    return results


def job_callgrind_records(p, report):
    """The records programs under callgrind over a prefix of the source, by
    class of code, per line."""
    source = p.small_source
    lines = CALLGRIND_SOURCE_LINES
    print("callgrind: the records programs over %d lines" % lines, file=sys.stderr)
    rows = []
    for mode, label, program in (("count", RECORDS_BATCH, "records_grep.rexx"),
                                 ("print", RECORDS_BATCH, "records_grep.rexx"),
                                 ("invert", RECORDS_BATCH, "records_grep.rexx"),
                                 ("runs", RECORDS_RUNS, "records_grep.rexx"),
                                 ("count", RECORDS_LOOP, "records_loop.rexx")):
        argv = [REGINA, p.rexx(program), mode, source]
        expected = run(["pcregrep"] + {"count": ["-c"], "invert": ["-v"], "runs": ["-v"]}.get(mode, [])
                       + [RECORD_PATTERN, source])[2]
        out, profile = callgrind_run(p, "records-%s-%s" % (program.split(".")[0], mode), argv,
                                     package_env(p))
        if out != expected:
            raise Failure("callgrind records %s %s: wrong output" % (program, mode))
        classes, by_function = charge(profile)
        rows.append((label, mode, classes, profile.total, by_function))
    report.append("## Instructions of the records programs (callgrind, %d lines)\n" % lines)
    report.append("Whole programs, per line of the input, loading and start-up included.  Calls "
                  "into the C library are charged to the calling object; PCRE includes its JIT "
                  "code.\n")
    report.append("| program | task | package | PCRE | Regina | other | whole, Ir per line |")
    report.append("|---|---|---:|---:|---:|---:|---:|")
    for label, mode, classes, total, _ in rows:
        report.append("| %s | %s | %s |" % (label, mode, " | ".join(
            "%.0f" % (max(classes[c], 0.0) / lines) for c in ("package", "PCRE", "Regina", "other"))
            + " | %.0f" % (total / lines)))
    report.append("")
    label, mode, classes, total, by_function = rows[0]
    report.append("The package's own code in the counting run, by function, per line (its own "
                  "instructions and those of the C library functions it calls):\n")
    report.append("| function | Ir per line |")
    report.append("|---|---:|")
    for fn, ir in sorted(by_function.items(), key=lambda kv: -kv[1])[:12]:
        if ir / lines >= 1:
            report.append("| `%s` | %.0f |" % (short_name(fn), ir / lines))
    report.append("")


