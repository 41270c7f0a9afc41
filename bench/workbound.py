"""The work bound's job: what PCRELimit('WORK') costs where the library
finishes by itself, and how soon it stops a hostile search, on each build.

Every row runs bench/rexx/work_bound.rexx under callgrind, at the default
budget and, where the library alone ends in seconds, at WORK 0: the
instructions of the whole process, their ratio, and both answers.  The
hostile rows (minutes to hours at WORK 0) run at the default alone, timed
as well.  Instruction counts repeat to the last digit; the times are one
run each and move with the machine's load, which the report gives."""

import os
import sys

import callgrind
from running import Failure, run

PROGRAM = os.path.join(os.path.dirname(os.path.abspath(__file__)), "rexx", "work_bound.rexx")

# row, whether WORK 0 ends in seconds, what it is
ROWS = (("fuzz_b8", True, "`/(a)*a*(a)*[bc]/`, 201 bytes of `a` with B8, `PCREExec` ×20"),
        ("fuzz_empty", True, "a differential pattern of empty matches on 9 bytes, `PCREExecAll` ×20"),
        ("fuzz_counted", True, "`/(?:\\w{2,40}\\s?){3}x/` on 12 bytes, `PCREExecAll` ×2000"),
        ("html", True, "`/<(\\w+)>.*?<\\/\\1>/`, 1 MB line of HTML, 200 unclosed `<br>`, `PCREExecAll`"),
        ("nested", False, "`/(a+)+b/` over 1 MB, `PCREExec`"),
        ("nested_comment", False, "`/(a+)+b(?#\\G)/` over 1 MB, `PCREExec`"),
        ("repeat", False, "`/(?:a{1000}){500}c/` over 1 MB of `a`, `PCREExec`"),
        ("graphemes", False, "`/(?:\\X{1000}){500}[cd]/8` over 1 MB of `a`, `PCREExec`"))


def measure(p, package_dir, row, work):
    env = {"REGINA_ADDON_DIR": package_dir, "LOCPATH": p.locale}
    wall, _, answer = run(["regina", PROGRAM, row, work], env)
    os.makedirs(p.callgrind, exist_ok=True)
    out_file = os.path.join(p.callgrind, "workbound-%s-%s.out" % (row, work))
    run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out_file, "regina", PROGRAM, row, work], env)
    return answer.strip(), callgrind.read(out_file).total, wall


def job_workbound(p):
    builds = [("PCRE 8", p.package_dir)]
    if p.package2_dir:
        builds.append(("PCRE2", p.package2_dir))
    text = ["## The work bound", "",
            "Instructions of the whole process (callgrind), at the default budget and at `WORK` 0, and one "
            "timed run at the default; load average %.1f." % os.getloadavg()[0], "",
            "| row | build | answer | instructions | ÷ WORK 0 | time |", "|---|---|---|---:|---:|---:|"]
    for row, unbounded, title in ROWS:
        for label, package_dir in builds:
            print("workbound: %s, %s" % (row, label), file=sys.stderr)
            answer, ir, wall = measure(p, package_dir, row, "DEFAULT")
            ratio = "not run (minutes)"
            if unbounded:
                answer0, ir0, _ = measure(p, package_dir, row, "0")
                if answer0 != answer:
                    answer += " (WORK 0: %s)" % answer0
                ratio = "%.3f" % (ir / ir0)
            text.append("| %s | %s | %s | %s | %s | %.2f s |" % (title, label, answer, format(ir, ","), ratio, wall))
    return text + [""]
