"""The named-groups job in Python 3: each line of an access log split into
six named fields with re, tallies of status and method, the sum of sizes.
    python3 access_log.py FILE"""
import re
import sys

PATTERN = re.compile(rb'^(?P<ip>\S+) \S+ \S+ \[(?P<time>[^\]]+)\] "(?:(?P<method>[A-Z]+) (?P<path>\S+) [^"]*|-)" (?P<status>\d{3}) (?P<size>\d+|-)')


def main(path):
    lines = 0
    size_sum = 0
    statuses = {}
    methods = {}
    with open(path, "rb") as f:
        for line in f:
            m = PATTERN.match(line)
            if m is None:
                continue
            lines += 1
            status = m.group("status")
            statuses[status] = statuses.get(status, 0) + 1
            method = m.group("method")
            if method is not None:
                methods[method] = methods.get(method, 0) + 1
            size = m.group("size")
            if size != b"-":
                size_sum += int(size)
    out = ["lines %d" % lines, "bytes %d" % size_sum]
    out += ["method %s %d" % (k.decode(), methods[k]) for k in sorted(methods)]
    out += ["status %s %d" % (k.decode(), statuses[k]) for k in sorted(statuses)]
    print("\n".join(out))


main(sys.argv[1])
