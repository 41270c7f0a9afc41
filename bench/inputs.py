"""The inputs of the jobs and where everything lives: the generated log and
DNA files, the floor's answers, the locale, the built programs."""

import os
import subprocess

from running import Failure

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
PYTHON = "/usr/bin/python3"

LOG_LINES = 200_000
# callgrind runs some fifty times slower: a prefix of the log is enough for
# counts per call, which do not depend on the number of lines.
CALLGRIND_LINES = 20_000
FASTA_N = 500_000  # the sequence is 10 * N bytes: 5,000,000
SEQUENCE_BYTES = FASTA_N * 10
# The records job: C-like source of at least 50 MB, and a prefix of it for
# callgrind.
SOURCE_LINES = 1_400_000
SOURCE_MIN_BYTES = 50_000_000
CALLGRIND_SOURCE_LINES = 100_000


class Paths:
    def __init__(self, out, build, build2=None):
        self.out = out
        self.build = build
        # A second package build, on PCRE2, measured beside the first.
        self.package2_dir = build2
        self.inputs = os.path.join(out, "inputs")
        self.log = os.path.join(self.inputs, "access-%d.log" % LOG_LINES)
        self.table = self.log + ".answers"
        self.small_log = os.path.join(self.inputs, "access-%d.log" % CALLGRIND_LINES)
        self.small_table = self.small_log + ".answers"
        self.sequence = os.path.join(self.inputs, "dna-%d.seq" % SEQUENCE_BYTES)
        self.fasta = os.path.join(self.inputs, "fasta-%d.fa" % FASTA_N)
        self.source = os.path.join(self.inputs, "c-source-%d.c" % SOURCE_LINES)
        self.small_source = os.path.join(self.inputs, "c-source-%d.c" % CALLGRIND_SOURCE_LINES)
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
    if os.path.getsize(p.sequence) != SEQUENCE_BYTES:
        raise Failure("%s: expected %d bytes" % (p.sequence, SEQUENCE_BYTES))
    generate(p.fasta, [PYTHON, fasta_gen, str(FASTA_N)], fasta_gen)
    source_gen = os.path.join(HERE, "gen", "c_source.py")
    generate(p.source, [PYTHON, source_gen, str(SOURCE_LINES)], source_gen)
    if os.path.getsize(p.source) < SOURCE_MIN_BYTES:
        raise Failure("%s: fewer than %d bytes" % (p.source, SOURCE_MIN_BYTES))
    generate(p.small_source, ["head", "-n", str(CALLGRIND_SOURCE_LINES), p.source], p.source)
    # The floor's answers: what PCREExec sets for each line.  Always
    # rewritten, since they depend on the C program, not only on the log.
    for log, table in ((p.log, p.table), (p.small_log, p.small_table)):
        subprocess.run([p.c_lines, log, table], stdout=subprocess.DEVNULL, check=True)
    subprocess.run(["sh", os.path.join(ROOT, "tests", "make-locale.sh"), p.locale], check=True)
