"""regex-redux in Python 3, the whole program: strip headers and line
ends, count the nine variants (caseless), apply the five IUB substitutions
in order, print the counts and the three lengths.
   python3 regexredux.py FASTA"""
import re
import sys

VARIANTS = [
    "agggtaaa|tttaccct", "[cgt]gggtaaa|tttaccc[acg]", "a[act]ggtaaa|tttacc[agt]t",
    "ag[act]gtaaa|tttac[agt]ct", "agg[act]taaa|ttta[agt]cct", "aggg[acg]aaa|ttt[cgt]ccct",
    "agggt[cgt]aa|tt[acg]accct", "agggta[cgt]a|t[acg]taccct", "agggtaa[cgt]|[acg]ttaccct",
]

IUB = [
    (rb"tHa[Nt]", b"<4>"), (rb"aND|caN|Ha[DS]|WaS", b"<3>"), (rb"a[NSt]|BY", b"<2>"),
    (rb"<[^>]*>", b"|"), (rb"\|[^|][^|]*\|", b"-"),
]

with open(sys.argv[1], "rb") as f:
    sequence = f.read()
input_length = len(sequence)
sequence = re.sub(rb">.*\n|\n", b"", sequence)
clean_length = len(sequence)
for variant in VARIANTS:
    print(variant, len(re.findall(variant.encode(), sequence, re.IGNORECASE)))
for pattern, replacement in IUB:
    sequence = re.sub(pattern, replacement, sequence)
print()
print(input_length)
print(clean_length)
print(len(sequence))
