"""Running programs: one whole process timed, and rounds of several side by
side.

Times are wall-clock seconds of whole processes, and their CPU time.  Each
round runs every program of a job once, in an order that rotates from
round to round, so that a slow spell of the machine falls on all of them
alike; a ratio is taken within each round, and the median over the rounds
is what the report gives."""

import os
import resource
import statistics
import subprocess
import sys
import time


class Failure(Exception):
    pass


def run(argv, env=None):
    """Runs argv to the end; returns (wall seconds, CPU seconds, stdout text).
    CPU is user plus system time of the child, which other load on the
    machine disturbs less than the wall clock.  Any exit status but 0 is a
    failure: a benchmark of a crashed program is none."""
    full_env = dict(os.environ, LC_ALL="C")
    full_env.pop("LANG", None)
    full_env.update(env or {})
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    proc = subprocess.Popen(argv, env=full_env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    out, err = proc.communicate()
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    if proc.returncode != 0:
        raise Failure("%s exited with %d:\n%s" % (" ".join(argv), proc.returncode,
                                                   (err or b"").decode(errors="replace")))
    return wall, cpu, (out or b"").decode(errors="replace")


def rounds(programs, runs, check):
    """Runs every program `runs` times, rotating the order each round.
    programs: list of (label, argv, env).  check(label, output) raises
    Failure for a wrong answer.  Returns ({label: [wall seconds per round]},
    {label: [CPU seconds per round]})."""
    wall_times = {label: [] for label, _, _ in programs}
    cpu_times = {label: [] for label, _, _ in programs}
    for r in range(runs):
        order = programs[r % len(programs):] + programs[:r % len(programs)]
        for label, argv, env in order:
            wall, cpu, out = run(argv, env)
            check(label, out)
            wall_times[label].append(wall)
            cpu_times[label].append(cpu)
        print("  round %d/%d done" % (r + 1, runs), file=sys.stderr)
    return wall_times, cpu_times


def ratio_median(times, a, b):
    """Median over the rounds of a's time divided by b's in the same round."""
    return statistics.median(x / y for x, y in zip(times[a], times[b]))
