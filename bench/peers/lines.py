"""The per-line job in Python 3: count the GET requests answered 200 and
sum their byte counts.   python3 lines.py LOG"""
import re
import sys

PATTERN = re.compile(rb'^(\S+) \S+ \S+ \[[^\]]+\] "GET (\S+) HTTP/[0-9.]+" 200 (\d+)')

count = 0
total = 0
with open(sys.argv[1], "rb") as log:
    for line in log:
        match = PATTERN.match(line)
        if match:
            count += 1
            total += int(match.group(3))
print(count, total)
