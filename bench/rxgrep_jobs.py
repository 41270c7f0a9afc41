"""rxgrep's own jobs (bench/run --jobs rxgrepjobs): rxgrep against GNU
grep -P, and ripgrep beside them when it is installed, each task at two
sizes of its input at least, so that a cost growing faster than the input
shows.  Every program writes its output to a file (GNU grep stops at the
first match when its output is /dev/null), and before the timed rounds
each one's file is compared with grep's: a wrong answer fails the job.

The inputs are made under bench/out/inputs: the C headers of this machine's
/usr/include concatenated (50 MB, and its first 25 MB), the first 5 MB and
2.5 MB of them, the same text with every LF made a blank (one line of 25 and
50 MB), files of NUL bytes (32 and 64 MiB), and for -F -f the first 1,000
and 10,000 distinct words of four letters or more of the headers, matched
over 400 KB of them; for -w -f 10,000 and 100,000 patterns (those words
and then made-up words) over the first 2,000 lines of the headers.
/usr/bin is searched as it stands.  Each job runs
in the C locale and in C.UTF-8: the same rounds give rxgrep's time in
C.UTF-8 over its time in C.  Where the files have bytes that are not UTF-8:
the 2.5 and 5 MB (and 25 and 50 MB, for -c, -l and -n -i) of headers with
one Latin-1 byte (E9) in one line of 50,
and the first 5 and 10 MB of the files of /usr/bin joined (binary files).
With TOLMABIN_BENCH_BEFORE naming another checkout with its library built
in its build/ (main, say), its rxgrep runs in the same rounds as "rxgrep
before"."""

import os
import re
import shutil
import sys

from inputs import ROOT
from programs import REGINA, package_env
from report import timing_table, verdict
from running import Failure, ratio_median, rounds, run

RXGREP = "rxgrep"
GREP = "grep -P"
RIPGREP = "ripgrep"
# The goals, as rxgrep's time over grep's in the same round.
MAX_TEXT_RATIO = 1.3     # -c and sparse -n on the headers
MAX_LOCALE_RATIO = 1.2   # rxgrep in C.UTF-8 over rxgrep in C
LOCALES = ("C", "C.UTF-8")
BEFORE = "rxgrep before"
BINARY_BYTES = 10_000_000
MAX_RATIO = 2.0          # the others
MAX_STARTUP_RATIO = 3.0  # start-up over an empty Regina program
# Linear in the input: the time per byte at the larger size within this
# factor of that at the smaller.
MAX_GROWTH = 1.5

INCLUDE_BYTES = 50_000_000
ONLY_BYTES = 5_000_000
NUL_BYTES = 64 * 1024 * 1024
STRINGS_TEXT_BYTES = 400_000
STRING_COUNTS = (1_000, 10_000)
WORD_COUNTS = (10_000, 100_000)
WORD_LINES = 2_000


def _write(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def make_inputs(inputs):
    """The inputs, made once: the same bytes on this machine every time."""
    os.makedirs(inputs, exist_ok=True)
    paths = {}
    headers = os.path.join(inputs, "include-%d.h" % INCLUDE_BYTES)
    if not os.path.exists(headers):
        names = []
        for top, dirs, files in os.walk("/usr/include"):
            dirs.sort()
            names += [os.path.join(top, f) for f in sorted(files) if f.endswith(".h")]
        data = bytearray()
        while len(data) < INCLUDE_BYTES:
            for name in names:
                if os.path.isfile(name) and not os.path.islink(name):
                    with open(name, "rb") as f:
                        data += f.read()
                if len(data) >= INCLUDE_BYTES:
                    break
        _write(headers, bytes(data[:INCLUDE_BYTES]))
    with open(headers, "rb") as f:
        text = f.read()

    def part(name, size, transform=None):
        path = os.path.join(inputs, name)
        if not os.path.exists(path):
            piece = text[:size]
            _write(path, transform(piece) if transform else piece)
        return path

    def latin1(piece):
        lines = piece.split(b"\n")
        for i in range(7, len(lines), 50):
            if len(lines[i]) > 3:
                lines[i] = lines[i][:len(lines[i]) // 2] + b"\xe9" + lines[i][len(lines[i]) // 2:]
        return b"\n".join(lines)

    for size in (INCLUDE_BYTES // 2, INCLUDE_BYTES):
        paths[("include", size)] = part("include-%d.h" % size, size)
        paths[("line", size)] = part("line-%d.txt" % size, size,
                                     lambda b: b.replace(b"\n", b" ") + b"\n")
        paths[("latin1 include", size)] = part("latin1-%d.h" % size, size, latin1)
    for size in (ONLY_BYTES // 2, ONLY_BYTES):
        paths[("only", size)] = part("include-%d.h" % size, size)
        paths[("latin1", size)] = part("latin1-%d.h" % size, size, latin1)
    for size in (BINARY_BYTES // 2, BINARY_BYTES):
        path = os.path.join(inputs, "binary-%d.bin" % size)
        if not os.path.exists(path):
            data = bytearray()
            for name in sorted(os.listdir("/usr/bin")):
                full = os.path.join("/usr/bin", name)
                if os.path.isfile(full) and not os.path.islink(full):
                    with open(full, "rb") as f:
                        data += f.read(size - len(data))
                if len(data) >= size:
                    break
            _write(path, bytes(data))
        paths[("binary", size)] = path
    for size in (NUL_BYTES // 2, NUL_BYTES):
        path = os.path.join(inputs, "nul-%d.bin" % size)
        if not os.path.exists(path):
            _write(path, bytes(size))
        paths[("nul", size)] = path
    paths["strings text"] = part("include-%d.h" % STRINGS_TEXT_BYTES, STRINGS_TEXT_BYTES)
    words = []
    seen = set()
    for w in re.findall(rb"[A-Za-z_][A-Za-z0-9_]{3,}", text):
        if w not in seen:
            seen.add(w)
            words.append(w)
            if len(words) == max(STRING_COUNTS):
                break
    for count in STRING_COUNTS:
        path = os.path.join(inputs, "strings-%d.txt" % count)
        if not os.path.exists(path):
            _write(path, b"\n".join(words[:count]) + b"\n")
        paths[("strings", count)] = path
    made_up = [b"zq%06d" % i for i in range(max(WORD_COUNTS))]
    for count in WORD_COUNTS:
        path = os.path.join(inputs, "words-%d.txt" % count)
        if not os.path.exists(path):
            _write(path, b"\n".join((words + made_up)[:count]) + b"\n")
        paths[("words", count)] = path
    path = os.path.join(inputs, "lines-%d.h" % WORD_LINES)
    if not os.path.exists(path):
        _write(path, b"\n".join(text.split(b"\n")[:WORD_LINES]) + b"\n")
    paths["words text"] = path
    empty = os.path.join(inputs, "empty.txt")
    if not os.path.exists(empty):
        _write(empty, b"")
    paths["empty"] = empty
    empty_rexx = os.path.join(inputs, "empty.rexx")
    if not os.path.exists(empty_rexx):
        _write(empty_rexx, b"/* nothing */\n")
    paths["empty rexx"] = empty_rexx
    return paths


def _to_file(out_path, argv, any_status=False):
    """argv under sh, its output to out_path; status 1 (no line selected)
    counts as success, and with any_status every status does (an earlier
    rxgrep that stops with an error is timed as it stops)."""
    check = "true" if any_status else "[ $? -le 1 ]"
    return ["sh", "-c", 'o=$1; shift; "$@" >"$o"; ' + check, "sh", out_path] + argv


def _programs(p, out_dir, tag, rx_args, grep_argv, rg_argv, locale="C", with_before=True):
    """rxgrep, grep (under the label GREP, also where it runs as grep -F)
    and ripgrep when installed, in `locale`; rxgrep before when asked for."""
    rxgrep = [REGINA, "-a", os.path.join(ROOT, "tools", "rxgrep")]
    where = {"LC_ALL": locale}
    programs = [(RXGREP, _to_file(os.path.join(out_dir, tag + ".rxgrep"), rxgrep + rx_args),
                 dict(package_env(p), **where)),
                (GREP, _to_file(os.path.join(out_dir, tag + ".grep"), grep_argv), dict(where))]
    before = os.environ.get("TOLMABIN_BENCH_BEFORE")
    if before and with_before:
        programs.append((BEFORE, _to_file(os.path.join(out_dir, tag + ".before"),
                                          [REGINA, "-a", os.path.join(before, "tools", "rxgrep")] + rx_args,
                                          any_status=True),
                         dict(package_env(p), REGINA_ADDON_DIR=os.path.join(before, "build"), **where)))
    if rg_argv is not None and shutil.which("rg"):
        programs.append((RIPGREP, _to_file(os.path.join(out_dir, tag + ".rg"), rg_argv), dict(where)))
    return programs


def _check_outputs(programs, out_dir, tag, compare_rg):
    """One untimed run of each program; rxgrep's output must be grep's
    byte for byte (ripgrep's too where its format is grep's)."""
    outputs = {}
    for label, argv, env in programs:
        run(argv, env)
        with open(argv[4], "rb") as f:
            outputs[label] = f.read()
    if outputs[RXGREP] != outputs[GREP]:
        raise Failure("rxgrep job %s: rxgrep's output differs from grep's" % tag)
    if BEFORE in outputs and outputs[BEFORE] != outputs[GREP]:
        print("rxgrep job %s: rxgrep before printed other bytes than grep" % tag, file=sys.stderr)
    if compare_rg and RIPGREP in outputs and outputs[RIPGREP] != outputs[GREP]:
        raise Failure("rxgrep job %s: ripgrep's output differs from grep's" % tag)
    return outputs[GREP].count(b"\n")


def _tasks(paths):
    """(name, title, [(size label, size, rxgrep args, grep argv, rg argv or None,
    ripgrep's output compared)]) for every job."""
    tasks = []

    def sizes(kind):
        return sorted(key[1] for key in paths if isinstance(key, tuple) and key[0] == kind)

    count = r"#\s*define"
    sparse = r"\bEOVERFLOW\b"
    tasks.append(("count", "-c on the C headers", MAX_TEXT_RATIO,
                  [("%d MB" % (s // 1_000_000), s, ["-c", count, paths[("include", s)]],
                    ["grep", "-P", "-c", count, paths[("include", s)]],
                    ["rg", "-c", count, paths[("include", s)]], True) for s in sizes("include")]))
    tasks.append(("sparse", "sparse -n on the C headers", MAX_TEXT_RATIO,
                  [("%d MB" % (s // 1_000_000), s, ["-n", sparse, paths[("include", s)]],
                    ["grep", "-P", "-n", sparse, paths[("include", s)]],
                    ["rg", "-n", sparse, paths[("include", s)]], True) for s in sizes("include")]))
    listed = r"struct.*lock"
    tasks.append(("list", "-l 'struct.*lock' on the C headers", MAX_TEXT_RATIO,
                  [("%d MB" % (s // 1_000_000), s, ["-l", listed, paths[("include", s)]],
                    ["grep", "-P", "-l", listed, paths[("include", s)]],
                    ["rg", "-l", listed, paths[("include", s)]], True) for s in sizes("include")]))
    tasks.append(("numbered", "-n -i 'struct.*lock' on the C headers", MAX_TEXT_RATIO,
                  [("%d MB" % (s // 1_000_000), s, ["-n", "-i", listed, paths[("include", s)]],
                    ["grep", "-P", "-n", "-i", listed, paths[("include", s)]],
                    ["rg", "-n", "-i", listed, paths[("include", s)]], True) for s in sizes("include")]))
    # The same three on the headers with a Latin-1 byte in one line of 50.
    for name, title, args in (("latin1count", "-c", ["-c", count]),
                              ("latin1list", "-l 'struct.*lock'", ["-l", listed]),
                              ("latin1numbered", "-n -i 'struct.*lock'", ["-n", "-i", listed])):
        tasks.append((name, title + " on the C headers with a Latin-1 byte in one line of 50", MAX_RATIO,
                      [("%d MB" % (s // 1_000_000), s, args + [paths[("latin1 include", s)]],
                        ["grep", "-P"] + args + [paths[("latin1 include", s)]], None, False)
                       for s in sizes("latin1 include")]))
    tasks.append(("only", r"-o '\w+' on the start of the headers", MAX_RATIO,
                  [("%.1f MB" % (s / 1_000_000), s, ["-o", r"\w+", paths[("only", s)]],
                    ["grep", "-P", "-o", r"\w+", paths[("only", s)]],
                    ["rg", "-o", r"\w+", paths[("only", s)]], False) for s in sizes("only")]))
    tasks.append(("latin1", "-c on headers with a Latin-1 byte in one line of 50", MAX_RATIO,
                  [("%.1f MB" % (s / 1_000_000), s, ["-c", "include", paths[("latin1", s)]],
                    ["grep", "-P", "-c", "include", paths[("latin1", s)]],
                    ["rg", "-c", "include", paths[("latin1", s)]], False) for s in sizes("latin1")]))
    tasks.append(("latin1o", r"-o '\w+' on headers with a Latin-1 byte in one line of 50", MAX_RATIO,
                  [("%.1f MB" % (s / 1_000_000), s, ["-o", r"\w+", paths[("latin1", s)]],
                    ["grep", "-P", "-o", r"\w+", paths[("latin1", s)]], None, False) for s in sizes("latin1")]))
    tasks.append(("binary", "-c -i zzzqqq on the files of /usr/bin joined", MAX_RATIO,
                  [("%d MB" % (s // 1_000_000), s, ["-c", "-i", "zzzqqq", paths[("binary", s)]],
                    ["grep", "-P", "-c", "-i", "zzzqqq", paths[("binary", s)]], None, False)
                   for s in sizes("binary")]))
    tasks.append(("line", "one line, -c", MAX_RATIO,
                  [("%d MB" % (s // 1_000_000), s, ["-c", count, paths[("line", s)]],
                    ["grep", "-P", "-c", count, paths[("line", s)]],
                    ["rg", "-c", count, paths[("line", s)]], True) for s in sizes("line")]))
    tasks.append(("nul", "NUL bytes, -c x", MAX_RATIO,
                  [("%d MiB" % (s >> 20), s, ["-c", "x", paths[("nul", s)]],
                    ["grep", "-P", "-c", "x", paths[("nul", s)]],
                    ["rg", "-c", "x", paths[("nul", s)]], False) for s in sizes("nul")]))
    tasks.append(("binaries", "-r over /usr/bin", MAX_RATIO,
                  [("-r -c -i zzzqqq", 1, ["-r", "-c", "-i", "zzzqqq", "/usr/bin"],
                    ["grep", "-P", "-r", "-c", "-i", "zzzqqq", "/usr/bin"], None, False),
                   ("-r -l pcre", 2, ["-r", "-l", "pcre", "/usr/bin"],
                    ["grep", "-P", "-r", "-l", "pcre", "/usr/bin"], None, False)]))
    text = paths["strings text"]
    tasks.append(("strings", "-F -f over 400 KB of the headers (grep -F -f)", MAX_RATIO,
                  [("%d strings" % n, n, ["-F", "-c", "-f", paths[("strings", n)], text],
                    ["grep", "-F", "-c", "-f", paths[("strings", n)], text],
                    ["rg", "-F", "-c", "-f", paths[("strings", n)], text], True)
                   for n in STRING_COUNTS]))
    # Patterns (not -F) that are plain words, as many -e would give them.
    text = paths["words text"]
    tasks.append(("words", "-w -f patterns over 2,000 lines of the headers (grep -F -w -f)", MAX_RATIO,
                  [("%d patterns" % n, n, ["-w", "-c", "-f", paths[("words", n)], text],
                    ["grep", "-F", "-w", "-c", "-f", paths[("words", n)], text],
                    ["rg", "-F", "-w", "-c", "-f", paths[("words", n)], text], True)
                   for n in WORD_COUNTS]))
    return tasks


def job_rxgrep_jobs(p, runs):
    """Returns (report lines, target rows)."""
    paths = make_inputs(p.inputs)
    out_dir = os.path.join(p.out, "rxgrep-out")
    os.makedirs(out_dir, exist_ok=True)
    text = ["## rxgrep against grep -P, output to a file\n",
            "`tools/rxgrep` (Regina, `-a`, the package of the bench build), GNU `grep -P` "
            "and, when installed, ripgrep (`rg`) with the same arguments in the C locale, "
            "output to a file; rxgrep printed grep's bytes in every job (ripgrep's output "
            "is compared where its format is grep's).  Ratios are rxgrep's time over the "
            "other's, medians of the per-round ratios.\n"]
    targets = []
    # TOLMABIN_BENCH_TASKS, a list of task names (count,sparse,...), runs
    # those alone.
    only = os.environ.get("TOLMABIN_BENCH_TASKS", "").split(",")
    for name, title, bound, sizes in _tasks(paths):
        if only != [""] and name not in only:
            continue
        per_byte = []
        for size_label, size, rx_args, grep_argv, rg_argv, compare_rg in sizes:
            for locale in LOCALES:
                tag = "%s-%s-%s" % (name, size, locale)
                # main's rxgrep took 114 s over /usr/bin in C.UTF-8, to stop
                # at an error: not timed there.
                programs = _programs(p, out_dir, tag, rx_args, grep_argv, rg_argv, locale, name != "binaries")
                # The same rounds hold rxgrep in C, for the ratio of the locales.
                if locale != "C":
                    c_programs = _programs(p, out_dir, tag + "-in-C", rx_args, grep_argv, None, "C")
                    programs.append(("rxgrep in C", c_programs[0][1], c_programs[0][2]))
                lines = _check_outputs(programs, out_dir, tag, compare_rg)
                print("rxgrep jobs, %s, %s, %s: %d rounds" % (name, size_label, locale, runs), file=sys.stderr)
                times = rounds(programs, runs, lambda label, out: None)
                text.append("### %s, %s, LC_ALL=%s (%d output lines)\n" % (title, size_label, locale, lines))
                text.append(timing_table(times, RXGREP))
                text.append("")
                r = ratio_median(times[0], RXGREP, GREP)
                rg = (" (÷ ripgrep %.2f)" % ratio_median(times[0], RXGREP, RIPGREP)
                      if RIPGREP in times[0] else "")
                was = (" (before: %.2f)" % ratio_median(times[0], BEFORE, GREP) if BEFORE in times[0] else "")
                targets.append("| rxgrep %s, %s, %s: ÷ %s%s%s | ≤ %.1f | %.2f | %s |"
                               % (title, size_label, locale, "grep -F" if name in ("strings", "words") else GREP, rg, was,
                                  bound, r, verdict(r <= bound)))
                if locale != "C":
                    lr = ratio_median(times[0], RXGREP, "rxgrep in C")
                    targets.append("| rxgrep %s, %s: %s ÷ C | ≤ %.1f | %.2f | %s |"
                                   % (title, size_label, locale, MAX_LOCALE_RATIO, lr,
                                      verdict(lr <= MAX_LOCALE_RATIO)))
                rx_time = sorted(times[0][RXGREP])[len(times[0][RXGREP]) // 2]
                if locale == "C":
                    per_byte.append((size, rx_time))
        if name in ("count", "line", "nul", "only", "latin1") and len(per_byte) >= 2:
            (s1, t1), (s2, t2) = per_byte[0], per_byte[-1]
            growth = (t2 / s2) / (t1 / s1)
            targets.append("| rxgrep %s: time per byte at the larger size ÷ at the smaller | ≤ %.1f | %.2f | %s |"
                           % (title, MAX_GROWTH, growth, verdict(growth <= MAX_GROWTH)))
    # Start-up: rxgrep over an empty file against an empty Regina program.
    programs = [(RXGREP, _to_file(os.path.join(out_dir, "startup.rxgrep"),
                                  [REGINA, "-a", os.path.join(ROOT, "tools", "rxgrep"), "x",
                                   paths["empty"]]), package_env(p)),
                ("empty Regina program", _to_file(os.path.join(out_dir, "startup.regina"),
                                                  [REGINA, paths["empty rexx"]]), {}),
                (GREP, _to_file(os.path.join(out_dir, "startup.grep"),
                                ["grep", "-P", "x", paths["empty"]]), {})]
    print("rxgrep jobs, start-up: %d rounds" % (4 * runs), file=sys.stderr)
    times = rounds(programs, 4 * runs, lambda label, out: None)
    text.append("### Start-up on an empty file\n")
    text.append(timing_table(times, RXGREP))
    text.append("")
    r = ratio_median(times[0], RXGREP, "empty Regina program")
    targets.append("| rxgrep start-up on an empty file ÷ an empty Regina program (÷ grep %.2f) | ≤ %.1f | %.2f | %s |"
                   % (ratio_median(times[0], RXGREP, GREP), MAX_STARTUP_RATIO, r,
                      verdict(r <= MAX_STARTUP_RATIO)))
    return text, targets
