#!/usr/bin/python3
"""The fasta generator of the Computer Language Benchmarks Game, written
anew: fasta.py N writes the three sequences of N*2, N*3 and N*5 bases,
60 to a line, on standard output.  The same N always gives the same bytes:
the random numbers come from the benchmark's own linear congruential
generator (seed 42), never from the host.

With --sequence the headers and line ends are left out, which is the text
regex-redux matches after its first step: exactly N*10 bytes."""

import bisect
import sys

LINE = 60

ALU = ("GGCCGGGCGCGGTGGCTCACGCCTGTAATCCCAGCACTTTGG"
       "GAGGCCGAGGCGGGCGGATCACCTGAGGTCAGGAGTTCGAGA"
       "CCAGCCTGGCCAACATGGTGAAACCCCGTCTCTACTAAAAAT"
       "ACAAAAATTAGCCGGGCGTGGTGGCGCGCGCCTGTAATCCCA"
       "GCTACTCGGGAGGCTGAGGCAGGAGAATCGCTTGAACCCGGG"
       "AGGCGGAGGTTGCAGTGAGCCGAGATCGCGCCACTGCACTCC"
       "AGCCTGGGCGACAGAGCGAGACTCCGTCTCAAAAA")

IUB = [("a", 0.27), ("c", 0.12), ("g", 0.12), ("t", 0.27),
       ("B", 0.02), ("D", 0.02), ("H", 0.02), ("K", 0.02),
       ("M", 0.02), ("N", 0.02), ("R", 0.02), ("S", 0.02),
       ("V", 0.02), ("W", 0.02), ("Y", 0.02)]

HOMO_SAPIENS = [("a", 0.3029549426680), ("c", 0.1979883004921),
                ("g", 0.1975473066391), ("t", 0.3015094502008)]

# The benchmark's generator: last = (last * IA + IC) mod IM, scaled to [0, 1).
IM, IA, IC = 139968, 3877, 29573
SEED = 42


class Random:
    def __init__(self):
        self.last = SEED

    def next(self):
        self.last = (self.last * IA + IC) % IM
        return self.last / IM


def repeat(text, count):
    """count bytes of text over and over, as the ALU section is made."""
    whole, rest = divmod(count, len(text))
    return text * whole + text[:rest]


def random_bases(table, count, rng):
    """count bases drawn from table's frequencies: the first base whose
    running sum of probabilities exceeds the random number."""
    letters = [letter for letter, _ in table]
    bounds = []
    total = 0.0
    for _, p in table:
        total += p
        bounds.append(total)
    last = len(letters) - 1
    out = []
    for _ in range(count):
        # bisect_right gives the first bound above r, as the published loop
        # does with its strict comparison; r beyond the last bound (the sum
        # may fall short of 1) takes the last letter, as there.
        i = bisect.bisect_right(bounds, rng.next())
        out.append(letters[min(i, last)])
    return "".join(out)


def lines_of(text):
    return "".join(text[i:i + LINE] + "\n" for i in range(0, len(text), LINE))


def main(argv):
    sequence_only = "--sequence" in argv
    args = [a for a in argv if a != "--sequence"]
    n = int(args[0]) if args else 1000
    rng = Random()
    sections = [
        (">ONE Homo sapiens alu", repeat(ALU, n * 2)),
        (">TWO IUB ambiguity codes", random_bases(IUB, n * 3, rng)),
        (">THREE Homo sapiens frequency", random_bases(HOMO_SAPIENS, n * 5, rng)),
    ]
    out = sys.stdout
    for header, bases in sections:
        if sequence_only:
            out.write(bases)
        else:
            out.write(header + "\n")
            out.write(lines_of(bases))


if __name__ == "__main__":
    main(sys.argv[1:])
