"""Both package builds side by side: every row of a job that runs the
package (PCRE 8 build) gets a twin on the PCRE2 build, run in the same
rounds, and the report gives each twin's time over its PCRE 8 row."""

from running import ratio_median

PCRE2_SUFFIX = ", PCRE2 build"
# The PCRE2 build at most this many times as long as the PCRE 8 build on
# the per-line job and on regex-redux.
MAX_BACKEND_RATIO = 1.05


def with_pcre2(p, programs):
    """programs plus a PCRE2 twin of every row run with the PCRE 8 build."""
    if not getattr(p, "package2_dir", None):
        return programs
    twins = []
    for label, argv, env in programs:
        if env.get("REGINA_ADDON_DIR") == p.package_dir:
            twins.append((label + PCRE2_SUFFIX, argv, dict(env, REGINA_ADDON_DIR=p.package2_dir)))
    return programs + twins


def twin_ratios(times):
    """{PCRE 8 label: (wall ratio, CPU ratio)} of each twin to its row."""
    wall, cpu = times
    ratios = {}
    for label in wall:
        if label.endswith(PCRE2_SUFFIX):
            base = label[:-len(PCRE2_SUFFIX)]
            ratios[base] = (ratio_median(wall, label, base), ratio_median(cpu, label, base))
    return ratios


def twins_section(ratios):
    if not ratios:
        return []
    out = ["The PCRE2 build against the PCRE 8 build, row by row (median of the same-round ratios):\n",
           "| program | PCRE2 ÷ PCRE 8 (wall) | (CPU) |",
           "|---|---:|---:|"]
    for label, (wall, cpu) in ratios.items():
        out.append("| %s | %.3f | %.3f |" % (label, wall, cpu))
    out.append("")
    return out


def target_rows(job, ratios, label, verdict):
    rows = []
    if label in ratios:
        for kind, ratio in zip(("wall", "CPU"), ratios[label]):
            rows.append("| %s, PCRE2 build ÷ PCRE 8 build (%s time) | ≤ %.2f | %.3f | %s |"
                        % (job, kind, MAX_BACKEND_RATIO, ratio, verdict(ratio <= MAX_BACKEND_RATIO)))
    return rows
