"""Reading callgrind's output: the instructions of each function (self),
and of each call from one function to another (inclusive), both keyed by
object file, so that a run's instructions can be charged to the package,
to PCRE and to Regina.

Only what bench/run needs of the format is read: one event (Ir), line
positions, name compression, and the ob/fl/fi/fe/fn and cob/cfi/cfn/calls
lines.  Positions are not needed and are skipped."""

import collections
import os
import re

NAME = re.compile(r"^\((\d+)\)(?: (.*))?$")


class Profile:
    def __init__(self):
        self.total = 0
        self.self_cost = collections.Counter()     # (object, function) -> Ir
        self.calls = collections.Counter()         # (caller, callee) -> count
        self.call_cost = collections.Counter()     # (caller, callee) -> inclusive Ir

    def object_self(self):
        out = collections.Counter()
        for (obj, _), ir in self.self_cost.items():
            out[obj] += ir
        return out

    def calls_to(self, function):
        return sum(n for (_, callee), n in self.calls.items() if callee[1] == function)


def _cost(line):
    # "position cost" with positions possibly compressed (+n, -n, *); the one
    # event is the last field.  A line of only a position costs nothing.
    fields = line.split()
    return int(fields[-1]) if len(fields) > 1 else 0


def read(path):
    profile = Profile()
    names = {"ob": {}, "fn": {}}
    obj = fn = None
    call_obj = call_fn = None
    pending_call = None  # (caller, callee, count): the next cost line is its cost

    def name(kind, text):
        match = NAME.match(text)
        if not match:
            return text
        table = names["ob" if kind in ("ob", "cob") else "fn"]
        if match.group(2) is not None:
            table[match.group(1)] = match.group(2)
        return table[match.group(1)]

    with open(path) as f:
        for raw in f:
            line = raw.rstrip("\n")
            if not line or line[0] == "#":
                continue
            head = line[0]
            if head.isdigit() or head in "+-*":
                ir = _cost(line)
                if pending_call is not None:
                    caller, callee, count = pending_call
                    profile.calls[(caller, callee)] += count
                    profile.call_cost[(caller, callee)] += ir
                    pending_call = None
                else:
                    profile.self_cost[(obj, fn)] += ir
                continue
            if line.startswith(("summary:", "totals:")):
                profile.total = int(line.split()[1])
                continue
            key, _, value = line.partition("=")
            if key == "ob":
                obj = name("ob", value)
            elif key == "fn":
                fn = name("fn", value)
                call_obj = None
            elif key == "cob":
                call_obj = name("cob", value)
            elif key == "cfn":
                call_fn = name("cfn", value)
            elif key == "calls":
                callee = (call_obj if call_obj is not None else obj, call_fn)
                pending_call = ((obj, fn), callee, int(value.split()[0]))
                call_obj = None
            # fl, fi, fe, cfi, cfl and the header lines name files: not needed.
    return profile


def basename(obj):
    return os.path.basename(obj) if obj else "???"
