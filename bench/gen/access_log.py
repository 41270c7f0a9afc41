#!/usr/bin/python3
"""A synthetic web-server access log in the combined log format:
access_log.py N writes N lines on standard output.  The same N always gives
the same bytes: every choice comes from the xorshift generator below, never
from the host's random module, whose algorithms may change between versions.

The mix is what a busy site sees: mostly GET, a good share of other methods,
statuses besides 200 (304 and some 404 without a byte count), the odd empty
request line of a client that timed out, and paths, referers and agents that
hold the words GET and 200 where the request line does not, so a pattern
that is not anchored to the fields miscounts."""

import sys

MASK64 = (1 << 64) - 1
SEED = 0x9E3779B97F4A7C15


class Random:
    """xorshift64*: fast enough in Python and the same everywhere."""

    def __init__(self, seed=SEED):
        self.state = seed

    def below(self, n):
        x = self.state
        x ^= x >> 12
        x ^= (x << 25) & MASK64
        x ^= x >> 27
        self.state = x
        return ((x * 0x2545F4914F6CDD1D) & MASK64) % n

    def pick(self, weighted):
        """One value of a list of (weight, value) rows."""
        r = self.below(sum(w for w, _ in weighted))
        for w, value in weighted:
            if r < w:
                return value
            r -= w
        raise AssertionError("weights")


MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun",
          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]
DAYS_IN_MONTH = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]

# (weight, value) rows.
METHODS = [(76, "GET"), (11, "POST"), (7, "HEAD"), (3, "PUT"), (2, "DELETE"), (1, "OPTIONS")]
STATUSES = [(70, 200), (10, 304), (7, 404), (5, 301), (3, 302), (2, 206), (2, 403), (1, 500)]
PROTOCOLS = [(60, "HTTP/1.1"), (35, "HTTP/2.0"), (5, "HTTP/1.0")]
AGENTS = [
    (40, "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Safari/537.36"),
    (25, "Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:121.0) Gecko/20100101 Firefox/121.0"),
    (15, "Mozilla/5.0 (iPhone; CPU iPhone OS 17_2 like Mac OS X) AppleWebKit/605.1.15 Mobile/15E148"),
    (10, "curl/7.88.1"),
    (5, "Googlebot/2.1 (+http://www.google.com/bot.html)"),
    (5, "monitor/1.0 (checks GET /health every 200 s)"),
]
SECTIONS = ["blog", "docs", "shop", "api/v1", "static", "images", "downloads", "GET"]
EXTENSIONS = ["html", "css", "js", "png", "jpg", "pdf", "json", "svg"]
USERS = ["alice", "bob", "carol", "dave", "eve"]


def address(rng):
    # A few thousand clients come back again and again, the rest are once-off.
    if rng.below(4) != 0:
        client = rng.below(3000)
        return "10.%d.%d.%d" % (client >> 10, (client >> 2) & 255, 1 + (client & 3) * 60)
    return "%d.%d.%d.%d" % (1 + rng.below(223), rng.below(256), rng.below(256), 1 + rng.below(254))


def path(rng):
    kind = rng.below(10)
    if kind == 0:
        return "/"
    section = SECTIONS[rng.below(len(SECTIONS))]
    if kind < 4:
        return "/%s/%d/" % (section, rng.below(5000))
    name = "item%d.%s" % (rng.below(100000), EXTENSIONS[rng.below(len(EXTENSIONS))])
    if kind < 8:
        return "/%s/%s" % (section, name)
    return "/%s/search?q=%d+200&page=%d" % (section, rng.below(1000), 1 + rng.below(20))


def byte_count(rng, status):
    if status in (304, 204) or (status != 200 and rng.below(3) == 0):
        return "-"
    # From tiny to a few megabytes, most in the tens of kilobytes.
    digits = rng.pick([(5, 2), (20, 3), (35, 4), (30, 5), (8, 6), (2, 7)])
    return str(rng.below(10 ** digits) if digits < 7 else 1000000 + rng.below(4000000))


def referer(rng):
    if rng.below(3) == 0:
        return "-"
    return "https://www.example.org%s" % path(rng)


def line(rng, second):
    day, rest = divmod(second, 86400)
    month = 0
    while day >= DAYS_IN_MONTH[month]:
        day -= DAYS_IN_MONTH[month]
        month += 1
    stamp = "%02d/%s/2026:%02d:%02d:%02d +0000" % (
        day + 1, MONTHS[month], rest // 3600, rest // 60 % 60, rest % 60)
    user = "-" if rng.below(20) else USERS[rng.below(len(USERS))]
    status = rng.pick(STATUSES)
    if rng.below(500) == 0:
        request, status = "-", 408  # the client sent nothing
    else:
        request = "%s %s %s" % (rng.pick(METHODS), path(rng), rng.pick(PROTOCOLS))
    return '%s - %s [%s] "%s" %d %s "%s" "%s"\n' % (
        address(rng), user, stamp, request, status, byte_count(rng, status),
        referer(rng), rng.pick(AGENTS))


def main(argv):
    n = int(argv[0]) if argv else 1000
    rng = Random()
    second = 0
    out = []
    for _ in range(n):
        second += rng.below(3)
        out.append(line(rng, second))
    sys.stdout.write("".join(out))


if __name__ == "__main__":
    main(sys.argv[1:])
