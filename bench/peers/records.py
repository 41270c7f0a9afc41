"""The records job in Python 3: count, print or print all but the lines
that match.   python3 records.py MODE FILE   (MODE: count, print, invert)"""
import re
import sys

PATTERN = re.compile(rb"^#define\s+\w+_MAX\b")

mode, path = sys.argv[1], sys.argv[2]
search = PATTERN.search
out = sys.stdout.buffer
with open(path, "rb") as lines:
    if mode == "count":
        print(sum(1 for line in lines if search(line)))
    elif mode == "print":
        out.writelines(line for line in lines if search(line))
    else:
        out.writelines(line for line in lines if not search(line))
