"""The report: Markdown prose and tables around what the jobs measured."""

import os
import platform
import statistics
import subprocess

import attribution
import backends
import programs as progs
from inputs import PYTHON, ROOT
from running import ratio_median


def timing_table(times, base):
    """Median times per program, and the median of the per-round ratios of
    `base` to each program (not the ratio of the median times)."""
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


def lines_section(r):
    return ["## Per-line job: %d log lines\n" % r["lines"],
            "Every program printed `%s` (GET requests answered 200, their bytes); "
            "pcregrep printed the count.\n" % r["expected"],
            timing_table(r["times"], progs.LINES_PACKAGE),
            "",
            "One PCREExecAll over the whole log (%s) takes %.2f times as long as the "
            "loop of PCREExec per line in wall time, %.2f in CPU time.\n"
            % ((progs.LINES_ALL,) + r["all_to_loop"])] + backends.twins_section(r["twins"])


def redux_section(r):
    calls_loop = r["matches"] + r["variants"]
    beyond = r["beyond"]
    per_call_ms = lambda label: beyond[label] * 1e3 / calls_loop
    per_byte_ns = lambda label: beyond[label] * 1e9 / calls_loop / r["bytes"]
    kept = progs.HEAP_KEPT
    return ["## Whole-text matching: regex-redux variants over %d bytes\n" % r["bytes"],
            "The counting step of regex-redux alone, over the sequence without headers "
            "and line ends.  Every program printed the same %d counts (%d matches in "
            "all).  `%s` makes one call per variant, %d in all; `%s` calls PCREExec again "
            "from the end of each match, %d calls, each passing the whole sequence.  "
            "The rows of PCREExecAll and of C with the JIT are medians of %d rounds, the "
            "others of %d.\n"
            % (r["variants"], r["matches"], progs.COUNT_ALL, r["variants"], progs.COUNT_LOOP,
               calls_loop, r["quick_runs"], r["runs"]),
            timing_table(r["times"], progs.COUNT_ALL),
            "",
            "Beyond the C program's time (medians of wall time): the PCREExecAll program "
            "%.0f ms, %.0f ms with the heap kept, for its %d calls, Regina's start and the "
            "CHARIN of the sequence; each call of the PCREExec loop %.2f ms (%.3f ns per "
            "byte of the subject), %.2f ms (%.3f ns) with the heap kept.\n"
            % (beyond[progs.COUNT_ALL] * 1e3, beyond[progs.COUNT_ALL + kept] * 1e3, r["variants"],
               per_call_ms(progs.COUNT_LOOP), per_byte_ns(progs.COUNT_LOOP),
               per_call_ms(progs.COUNT_LOOP + kept), per_byte_ns(progs.COUNT_LOOP + kept)),
            "The rows \"%s\" run with `GLIBC_TUNABLES=%s`: freed memory is kept for "
            "the next call instead of going back to the kernel.\n" % (kept[2:], progs.KEEP_HEAP)] \
        + backends.twins_section(r["twins"])


def regexredux_section(r):
    lengths = r["lengths"]
    return ["## regex-redux, the whole program: fasta of %s bytes\n" % lengths[0],
            "Read the fasta file, strip headers and line ends with one substitution "
            "(%s bytes left), count the %d variants (caseless), apply the %d IUB "
            "substitutions (%s bytes left), print the counts and the three lengths.  "
            "Every program printed the same output, the one the C program prints.\n"
            % (lengths[1], r["variants"], r["iub"], lengths[2]),
            timing_table(r["times"], progs.REDUX_PACKAGE),
            "",
            "The row \"%s\" runs with `GLIBC_TUNABLES=%s`.\n" % (progs.HEAP_KEPT[2:], progs.KEEP_HEAP)] \
        + backends.twins_section(r["twins"])


def _cell(value, total):
    value = 0.0 if abs(value) < 0.5 else value  # rounding of the estimate, not a cost
    return "%.0f | %.1f%%" % (value, 100.0 * value / total)


def callgrind_section(r):
    per_call = r["per_call"]
    pkg_call = per_call["package-exec"]
    out = ["## Instructions per call (callgrind, %d lines)\n" % r["lines"],
           "Counted inside the called function (`--toggle-collect`): everything from "
           "Regina's call of the handler to its return.  Calls into the C library are "
           "charged to the calling object; PCRE includes its JIT code.  %d calls, %.0f%% "
           "of them matching and setting %d stem elements.  The floor's own code shows "
           "what a lean way of setting those elements costs.\n"
           % (r["calls"], 100.0 * r["matching"] / r["lines"], r["elements_per_match"]),
           "| object | PCREExec, Ir per call | share | FloorExec, Ir per call | share |",
           "|---|---:|---:|---:|---:|"]
    for cls, obj in (("package", "the package's own code (%s; %s)"
                      % (attribution.PACKAGE_OBJECT, attribution.FLOOR_OBJECT)),
                     ("PCRE", "PCRE (libpcre.so and JIT code)"),
                     ("Regina", "Regina (libregina.so: the variable pool)"),
                     ("other", "other")):
        cells = [_cell(per_call[name][cls], per_call[name]["total"]) for name in ("package-exec", "floor-exec")]
        out.append("| %s | %s |" % (obj, " | ".join(cells)))
    out += ["| **whole call** | **%.0f** | 100%% | **%.0f** | 100%% |"
            % (pkg_call["total"], per_call["floor-exec"]["total"]),
            "",
            "Regina's variable pool costs %.0f instructions per stem element set.\n" % r["regina_per_element"],
            "The package's own code in PCREExec, by function (its own instructions "
            "and those of the C library functions it calls):\n",
            "| function | Ir per call |",
            "|---|---:|"]
    ranked = sorted(r["package_functions"].items(), key=lambda kv: -kv[1])
    for fn, ir in ranked[:10]:
        if ir >= 5:
            out.append("| `%s` | %.0f |" % (attribution.short_name(fn), ir))
    out += ["",
            "The whole REXX loop, per line (loading and compiling once left out):\n",
            "| loop | Ir per line | of which in the called function | ratio |",
            "|---|---:|---:|---:|",
            "| %s | %.0f | %.0f | %.3f |" % (progs.LINES_PACKAGE, r["pkg_line"], r["pkg_line_in_call"],
                                            r["pkg_line"] / r["floor_line"]),
            "| %s | %.0f | %.0f | 1 |" % (progs.LINES_FLOOR, r["floor_line"], r["floor_line_in_call"]),
            "",
            "The package's own code is %.1f%% of a whole line's instructions.\n"
            % (100.0 * pkg_call["package"] / r["pkg_line"])]
    two = r.get("pcre2_call")
    if two:
        out.append("On the PCRE2 build a PCREExec call runs %.0f instructions in all: %.0f of the "
                   "package's own, %.0f in PCRE2, %.0f in Regina.\n"
                   % (two["total"], two["package"], two["PCRE"], two["Regina"]))
    return out


def callgrind_regexredux_section(r):
    out = ["## Instructions of regex-redux, the whole program (callgrind)\n",
           "Both programs counted whole, over the fasta file of the timed job.  The REXX "
           "program makes %d matching calls of the library through the package (`pcre_exec` "
           "or its JIT fast path `pcre_jit_exec`; %d PCRESubst and %d "
           "PCREExecAll calls), the C program %d.  For the C program, \"other\" is its "
           "own code and the C library it calls.\n"
           % (r["matches"], r["subst_calls"], r["exec_all_calls"], r["c_matches"]),
           "| object | REXX + package, Ir | share | C, pcre_exec + JIT, Ir | share |",
           "|---|---:|---:|---:|---:|"]
    for cls, label in (("package", "the package's own code (%s)" % attribution.PACKAGE_OBJECT),
                       ("PCRE", "PCRE (libpcre.so and JIT code)"),
                       ("Regina", "Regina (libregina.so)"),
                       ("other", "other")):
        cells = [_cell(r["classes"][side][cls], r["totals"][side]) for side in ("rexx", "c")]
        out.append("| %s | %s |" % (label, " | ".join(cells)))
    out += ["| **whole program** | **%d** | 100%% | **%d** | 100%% |" % (r["totals"]["rexx"], r["totals"]["c"]),
            "",
            "The REXX program runs %.3f times the C program's instructions.  The package's "
            "own code costs %.0f instructions per pcre_exec call; the C program's own code "
            "and C library calls, %.0f.  By function, per pcre_exec call (its own "
            "instructions and those of the C library functions it calls):\n"
            % (r["ratio"], r["package_per_match"], r["c_own_per_match"]),
            "| function | Ir per pcre_exec call |",
            "|---|---:|"]
    for fn, ir in sorted(r["package_functions"].items(), key=lambda kv: -kv[1])[:10]:
        if ir >= 1:
            out.append("| `%s` | %.0f |" % (attribution.short_name(fn), ir))
    out += ["",
            "Of these, `__tls_get_addr` (the dynamic linker's lookup of the package's "
            "thread_local variables) takes %.0f per call.\n" % r["tls_per_match"]]
    return out


def memory_section(r):
    out = ["## Memory: peak resident size of regina\n",
           "| calls of | after 1 call | after N calls | N | growth | per call |",
           "|---|---:|---:|---:|---:|---:|"]
    for row in r["rows"]:
        out.append("| `%s` | %d KiB | %d KiB | %d | %.2f MiB | %.1f bytes |"
                   % (row["label"], row["first"], row["last"], row["calls"], row["growth_mib"],
                      (row["last"] - row["first"]) * 1024.0 / (row["calls"] - 1)))
    out.append("")
    return out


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
        cpu, os.cpu_count(), platform.release(), first_line([progs.REGINA, "-v"]),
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


def target_row(what, bound, measured, ok):
    return "| %s | %s | %.2f | %s |" % (what, bound, measured, verdict(ok))


def targets_section(rows):
    if not rows:
        return []
    return ["## Targets\n", "| target | bound | measured | |", "|---|---:|---:|---|"] + rows + [""]
