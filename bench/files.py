"""Files as subjects (bench/run --jobs files): the package reading the file
itself (letter F) against the same program reading it with CHARIN, and
against the C anchors, in one run.

  count   PCREExecAll c over DNA of 25 and 100 MB, /a/: whole_count.rexx
          (CHARIN, the text an argument) and whole_count_file.rexx (F)
          against bench_whole count, a C loop on pcre_jit_exec over the
          file read into one buffer (one fread of its size), as the
          package reads it.
  redux   regex-redux over fasta of 51 and 102 MB: regexredux.rexx and
          regexredux_file.rexx (every step's subject a file, every result
          written to one by PCRESubst W) against bench_regexredux, under
          bench_peak for the peak resident size.
  big     a file of 2 and 10 GB, made here from the 102 MB fasta and
          removed afterwards (12 GB of disk at once, in the output
          directory): PCREGrepBlock c F (grep_file_count.rexx) against
          LC_ALL=C grep -c, one round each, with the peak resident size.

Timed programs run interleaved in rounds (running.rounds, the order
rotating); ratios are medians of the same-round ratios of CPU time, the
wall clock beside them; the load average is printed before and after."""

import argparse
import os
import statistics
import subprocess
import sys

import cost
import programs as progs
from inputs import Paths
from running import Failure

BIG_BYTES = (2_000_000_000, 10_000_000_000)
BIG_PATTERN = "ggtaa"
COUNT_SIZES = (25_000_000, 100_000_000)
MAX_RSS_KIB = 64 * 1024


def _env(p, d):
    return {"REGINA_ADDON_DIR": d, "LOCPATH": p.locale}


def _peak_rounds(programs, runs):
    """{label: (wall list, cpu list, peak KiB list)} and each tag's output
    checked against the first program's of the tag."""
    got = {label: ([], [], []) for label, _, _ in programs}
    expected = {}
    for r in range(runs):
        order = programs[r % len(programs):] + programs[:r % len(programs)]
        for label, argv, env in order:
            w, c, out, kib = cost._run_peak(argv, env)
            tag = label.split(": ")[0]
            if expected.setdefault(tag, out) != out:
                raise Failure("files, %s printed %r, expected %r" % (label, out[:200], expected[tag][:200]))
            for i, v in enumerate((w, c, kib)):
                got[label][i].append(v)
        print("  round %d/%d done (load %.1f)" % (r + 1, runs, os.getloadavg()[0]), file=sys.stderr)
    return got


def _lines(got, anchor_suffix):
    out = []
    tags = sorted({label.split(": ")[0] for label in got}, key=lambda t: (t.split()[0], float(t.split()[1])))
    for tag in tags:
        anchor = tag + ": " + anchor_suffix
        for label in [l for l in got if l.startswith(tag + ": ")]:
            w, c, k = got[label]
            aw, ac, ak = got[anchor]
            out.append("| %s | %.2f s | %.2f s | %.2f | %.2f | %d MiB | %.2f |" % (
                label, statistics.median(w), statistics.median(c),
                statistics.median(x / y for x, y in zip(c, ac)), statistics.median(x / y for x, y in zip(w, aw)),
                max(k) // 1024, max(k) / max(ak)))
    return out


def job_files(p, runs, big=True):
    text = ["## Files as subjects", "", "load average before: %.1f %.1f %.1f" % os.getloadavg(), "",
            "| program | wall (median) | CPU (median) | CPU ÷ anchor | wall ÷ anchor | peak RSS | peak ÷ anchor's |",
            "|---|---:|---:|---:|---:|---:|---:|"]
    c_whole = os.path.join(p.build, "bench", "bench_whole")
    peak = os.path.join(p.build, "bench", "bench_peak")
    programs = []
    for size in COUNT_SIZES:
        path = cost.dna_path(p, size)
        tag = "count %d MB: " % (size // 1_000_000)
        programs.append((tag + "C", [peak, c_whole, "count", "a", path], {}))
        for label, d in cost.builds(p):
            programs.append((tag + label + " CHARIN", [peak, progs.REGINA, p.rexx("whole_count.rexx"), "/a/", path],
                             _env(p, d)))
            programs.append((tag + label + " F", [peak, progs.REGINA, p.rexx("whole_count_file.rexx"), "/a/", path],
                             _env(p, d)))
    work = os.path.join(p.out, "files-work")
    os.makedirs(work, exist_ok=True)
    for n in cost.REDUX_N:
        path = cost.fasta_path(p, n)
        tag = "redux %d MB: " % round(os.path.getsize(path) / 1e6)
        programs.append((tag + "C", [peak, p.c_regexredux, path], {}))
        for label, d in cost.builds(p):
            programs.append((tag + label + " CHARIN", [peak, progs.REGINA, p.rexx("regexredux.rexx"), path],
                             _env(p, d)))
            programs.append((tag + label + " F W", [peak, progs.REGINA, p.rexx("regexredux_file.rexx"), path, work],
                             _env(p, d)))
    print("files: count and regex-redux, %d rounds" % runs, file=sys.stderr)
    text += _lines(_peak_rounds(programs, runs), "C")
    if big:
        text += [""] + job_big(p)
    text += ["", "load average after: %.1f %.1f %.1f" % os.getloadavg(), ""]
    return text


def job_big(p):
    """The file larger than memory, at two sizes, one round each."""
    peak = os.path.join(p.build, "bench", "bench_peak")
    source = cost.fasta_path(p, cost.REDUX_N[-1])
    chunk = os.path.getsize(source)
    rows = ["| file | program | wall | CPU | CPU ÷ grep -c | wall ÷ grep -c | peak RSS | ≤ 64 MiB |",
            "|---|---|---:|---:|---:|---:|---:|---|"]
    for size in BIG_BYTES:
        path = os.path.join(p.out, "big-%d.fa" % size)
        print("files: making %s" % path, file=sys.stderr)
        with open(path, "wb") as out, open(source, "rb") as f:
            data = f.read()
            for _ in range(size // chunk):
                out.write(data)
        try:
            programs = [("big: grep -c", [peak, "grep", "-c", BIG_PATTERN, path], {})]
            for label, d in cost.builds(p):
                programs.append(("big: " + label + " F",
                                 [peak, progs.REGINA, p.rexx("grep_file_count.rexx"), "/" + BIG_PATTERN + "/", path],
                                 _env(p, d)))
            got = _peak_rounds(programs, 1)
            aw, ac, _ = got["big: grep -c"]
            for label, (w, c, k) in got.items():
                rows.append("| %.1f GB | %s | %.1f s | %.1f s | %.2f | %.2f | %d MiB | %s |" % (
                    os.path.getsize(path) / 1e9, label[5:], w[0], c[0], c[0] / ac[0], w[0] / aw[0], k[0] // 1024,
                    "met" if k[0] <= MAX_RSS_KIB else "**missed**"))
        finally:
            os.remove(path)
    return rows


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--build-pcre2")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--no-big", action="store_true")
    args = parser.parse_args(argv)
    p = Paths(os.path.abspath(args.out), os.path.abspath(args.build),
              os.path.abspath(args.build_pcre2) if args.build_pcre2 else None)
    os.makedirs(p.inputs, exist_ok=True)
    cost.make_inputs(p)
    subprocess.run(["sh", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "make-locale.sh"),
                    p.locale], check=True)
    print("\n".join(job_files(p, args.runs, not args.no_big)))


if __name__ == "__main__":
    main(sys.argv[1:])
