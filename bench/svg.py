"""The bench's one picture, an SVG written with the standard library alone:
panels of cost per unit of work against the amount of work, both axes
logarithmic, one line per program and job.  A cost that grows linearly with
the work is a flat line; the height between the package's line and its
anchor's is their ratio, the same at every size when both are linear."""

import math
from xml.sax.saxutils import escape

# (key, title, x axis, y axis)
PANELS = (("match", "Cost per match", "matches in the subject", "ns of CPU per match"),
          ("byte", "Cost per byte of the subject", "bytes of the subject", "ns of CPU per byte"),
          ("memory", "Peak memory per byte (regex-redux)", "bytes of the fasta file", "bytes resident per byte"))
COLOURS = {"anchor": "#222222", "PCRE 8": "#1f6fd0", "PCRE2": "#d0571f"}
DASHES = {"count": "", "subst": "7,4", "regex-redux": "2,3"}
MARKERS = {"count": "circle", "subst": "square", "regex-redux": "diamond"}

PANEL_W, PANEL_H = 330, 260
MARGIN_L, MARGIN_R, MARGIN_T, MARGIN_B = 64, 18, 40, 48
LEGEND_H = 70


def _range(values, least_span, pad):
    """The axis as logarithms: the values' span padded by `pad` decades on
    each side, and widened about its middle to `least_span` decades, so that
    a scatter of some per cent does not look like a slope."""
    lo = math.log10(min(values)) - pad
    hi = math.log10(max(values)) + pad
    if hi - lo < least_span:
        mid = (lo + hi) / 2
        lo, hi = mid - least_span / 2, mid + least_span / 2
    return lo, hi


def _ticks(lo, hi):
    """Grid values on the axis from 10**lo to 10**hi: every 1, 2 and 5 of
    each decade, only the powers of ten when it spans more than three."""
    multiples = (1,) if hi - lo > 3 else (1, 2, 5)
    values = [m * 10 ** e for e in range(math.floor(lo), math.ceil(hi) + 1) for m in multiples]
    return [v for v in values if lo - 1e-9 <= math.log10(v) <= hi + 1e-9]


def _label(v):
    for unit, scale in (("G", 1e9), ("M", 1e6), ("k", 1e3)):
        if v >= scale:
            return "%g%s" % (v / scale, unit)
    return "%g" % v


def _marker(shape, x, y, colour):
    if shape == "circle":
        return '<circle cx="%.1f" cy="%.1f" r="3.5" fill="%s"/>' % (x, y, colour)
    if shape == "square":
        return '<rect x="%.1f" y="%.1f" width="7" height="7" fill="%s"/>' % (x - 3.5, y - 3.5, colour)
    return '<path d="M%.1f %.1fl4.5 4.5l-4.5 4.5l-4.5 -4.5z" fill="%s"/>' % (x, y - 4.5, colour)


def _panel(ox, oy, title, x_title, y_title, lines):
    """lines: (kind, label, [(x, y)]) drawn in the panel at (ox, oy)."""
    out = []
    xs = [x for _, _, pts in lines for x, _ in pts]
    ys = [y for _, _, pts in lines for _, y in pts]
    x_lo, x_hi = _range(xs, 0.6, 0.12)
    y_lo, y_hi = _range(ys, 1.0, 0.1)
    left, top = ox + MARGIN_L, oy + MARGIN_T
    width = PANEL_W - MARGIN_L - MARGIN_R
    height = PANEL_H - MARGIN_T - MARGIN_B

    def px(x):
        return left + width * (math.log10(x) - x_lo) / (x_hi - x_lo)

    def py(y):
        return top + height * (1 - (math.log10(y) - y_lo) / (y_hi - y_lo))

    out.append('<text x="%.1f" y="%.1f" font-weight="bold" text-anchor="middle">%s</text>'
               % (left + width / 2, oy + 22, escape(title)))
    out.append('<rect x="%d" y="%d" width="%d" height="%d" fill="none" stroke="#888"/>' % (left, top, width, height))
    for v in _ticks(x_lo, x_hi):
        x = px(v)
        out.append('<line x1="%.1f" y1="%d" x2="%.1f" y2="%d" stroke="#e4e4e4"/>' % (x, top, x, top + height))
        out.append('<text x="%.1f" y="%d" font-size="10" text-anchor="middle">%s</text>'
                   % (x, top + height + 14, _label(v)))
    for v in _ticks(y_lo, y_hi):
        y = py(v)
        out.append('<line x1="%d" y1="%.1f" x2="%d" y2="%.1f" stroke="#e4e4e4"/>' % (left, y, left + width, y))
        out.append('<text x="%d" y="%.1f" font-size="10" text-anchor="end">%s</text>' % (left - 4, y + 3, _label(v)))
    out.append('<text x="%.1f" y="%d" font-size="11" text-anchor="middle">%s</text>'
               % (left + width / 2, top + height + 32, escape(x_title)))
    out.append('<text transform="translate(%d %.1f) rotate(-90)" font-size="11" text-anchor="middle">%s</text>'
               % (ox + 16, top + height / 2, escape(y_title)))
    for kind, label, pts in lines:
        pts = sorted(pts)
        colour = COLOURS.get(label, "#666")
        path = " ".join("%s%.1f %.1f" % ("M" if i == 0 else "L", px(x), py(y)) for i, (x, y) in enumerate(pts))
        dash = DASHES.get(kind, "")
        out.append('<path d="%s" fill="none" stroke="%s" stroke-width="1.6"%s/>'
                   % (path, colour, ' stroke-dasharray="%s"' % dash if dash else ""))
        out += [_marker(MARKERS.get(kind, "circle"), px(x), py(y), colour) for x, y in pts]
    return out


def write_cost(path, series, note):
    """series: (panel key, kind, label, [(x, y)]) with x and y above 0."""
    panels = [(key, title, xt, yt) for key, title, xt, yt in PANELS if any(s[0] == key for s in series)]
    width = PANEL_W * len(panels)
    height = PANEL_H + LEGEND_H
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d" '
           'font-family="sans-serif" font-size="12">' % (width, height, width, height),
           '<rect width="100%" height="100%" fill="white"/>']
    for i, (key, title, x_title, y_title) in enumerate(panels):
        lines = [(kind, label, pts) for k, kind, label, pts in series if k == key]
        out += _panel(i * PANEL_W, 0, title, x_title, y_title, lines)
    # The legend: a colour per program, a line and marker per job.
    y = PANEL_H + 8
    x = 20
    for label, colour in COLOURS.items():
        name = "anchor (C on PCRE 8)" if label == "anchor" else "package, %s build" % label
        out.append('<rect x="%d" y="%d" width="14" height="10" fill="%s"/>' % (x, y, colour))
        out.append('<text x="%d" y="%d">%s</text>' % (x + 20, y + 9, escape(name)))
        x += 200
    y += 22
    x = 20
    for kind, dash in DASHES.items():
        out.append('<line x1="%d" y1="%d" x2="%d" y2="%d" stroke="#444" stroke-width="1.6"%s/>'
                   % (x, y, x + 30, y, ' stroke-dasharray="%s"' % dash if dash else ""))
        out.append(_marker(MARKERS[kind], x + 15, y, "#444"))
        out.append('<text x="%d" y="%d">%s</text>' % (x + 38, y + 4, escape(
            {"count": "dense counting", "subst": "dense PCRESubst", "regex-redux": "regex-redux"}[kind])))
        x += 200
    out.append('<text x="20" y="%d" font-size="10" fill="#555">%s</text>' % (y + 24, escape(note)))
    out.append("</svg>")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    # svg.py COST.JSON OUT.SVG: the picture again from a run's data.
    import json
    import sys
    with open(sys.argv[1]) as f:
        data = json.load(f)
    write_cost(sys.argv[2], [tuple(s) for s in data["series"]], data["note"])
