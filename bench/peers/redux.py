"""Whole-text matching in Python 3: the nine variant patterns of
regex-redux, caseless, counted over the DNA sequence.
   python3 redux.py SEQUENCE"""
import re
import sys

VARIANTS = [
    "agggtaaa|tttaccct", "[cgt]gggtaaa|tttaccc[acg]", "a[act]ggtaaa|tttacc[agt]t",
    "ag[act]gtaaa|tttac[agt]ct", "agg[act]taaa|ttta[agt]cct", "aggg[acg]aaa|ttt[cgt]ccct",
    "agggt[cgt]aa|tt[acg]accct", "agggta[cgt]a|t[acg]taccct", "agggtaa[cgt]|[acg]ttaccct",
]

with open(sys.argv[1], "rb") as f:
    sequence = f.read()
for variant in VARIANTS:
    pattern = re.compile(variant.encode(), re.IGNORECASE)
    print(variant, sum(1 for _ in pattern.finditer(sequence)))
