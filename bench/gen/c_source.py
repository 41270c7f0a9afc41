#!/usr/bin/python3
"""C-like source text for the records job: c_source.py N writes N lines on
standard output.  The same N always gives the same bytes: every choice comes
from the xorshift generator of access_log.py, never from the host's random
module.

The lines look like system headers and their implementation files: include
lines, macro definitions, declarations, comments, statements at several
indentation depths, blank lines.  About 1 line in 70 defines a limit macro
(#define NAME_MAX 123), the lines the records job selects; other lines name
_MAX elsewhere (in expressions, comments, undefined macros), so that a
pattern that is not anchored to the definition miscounts."""

import sys

from access_log import Random

WORDS = ["buf", "len", "size", "count", "flags", "mode", "name", "path", "node", "list",
         "entry", "table", "index", "offset", "state", "lock", "queue", "page", "file", "dev",
         "inode", "socket", "addr", "port", "proto", "timer", "event", "task", "cpu", "mask"]
PREFIXES = ["sys", "net", "vfs", "mm", "io", "usb", "pci", "blk", "tty", "snd", "crypto", "fs"]
TYPES = ["int", "unsigned int", "long", "unsigned long", "size_t", "ssize_t", "char *",
         "const char *", "void *", "struct list_head", "uint32_t", "uint64_t", "bool"]
COMMENTS = ["the caller holds the lock", "may sleep", "returns 0 or a negative error",
            "see the note above", "keep in sync with the table", "never NULL here",
            "bounded by the _MAX of the header", "called with interrupts off",
            "a copy, not a reference", "wraps around at the end"]


def ident(r, parts):
    return "_".join(WORDS[r.below(len(WORDS))] for _ in range(parts))


def upper_ident(r):
    return (PREFIXES[r.below(len(PREFIXES))] + "_" + ident(r, 1 + r.below(2))).upper()


def function_name(r):
    return PREFIXES[r.below(len(PREFIXES))] + "_" + ident(r, 1 + r.below(3))


def statement(r):
    kind = r.below(8)
    a, b = ident(r, 1), ident(r, 1 + r.below(2))
    if kind == 0:
        return "if (%s->%s == NULL)" % (a, b)
    if kind == 1:
        return "return -E%s;" % ["INVAL", "NOMEM", "BUSY", "AGAIN", "IO"][r.below(5)]
    if kind == 2:
        return "%s = %s(%s, %s);" % (a, function_name(r), b, ident(r, 1))
    if kind == 3:
        return "for (i = 0; i < %s; i++)" % (upper_ident(r) + ("_MAX" if r.below(6) == 0 else ""))
    if kind == 4:
        return "%s->%s += %d;" % (a, b, r.below(4096))
    if kind == 5:
        return "spin_unlock(&%s->lock);" % a
    if kind == 6:
        return "%s %s = %s;" % (TYPES[r.below(len(TYPES))], a, r.below(100))
    return "} else {"


def line(r):
    kind = r.pick([(14, "stmt"), (4, "blank"), (7, "comment"), (4, "decl"), (3, "define"),
                   (2, "include"), (2, "brace"), (1, "limit"), (1, "other_max")])
    if kind == "stmt":
        return "\t" * (1 + r.below(3)) + statement(r) + (
            "  /* %s */" % COMMENTS[r.below(len(COMMENTS))] if r.below(4) == 0 else "")
    if kind == "blank":
        return ""
    if kind == "comment":
        return " * %s: %s, %s." % (function_name(r), COMMENTS[r.below(len(COMMENTS))],
                                    COMMENTS[r.below(len(COMMENTS))])
    if kind == "decl":
        return "extern %s %s(%s %s, %s %s);" % (TYPES[r.below(len(TYPES))], function_name(r),
                                               TYPES[r.below(len(TYPES))], ident(r, 1),
                                               TYPES[r.below(len(TYPES))], ident(r, 1))
    if kind == "define":
        return "#define %s\t(1 << %d)" % (upper_ident(r), r.below(31))
    if kind == "include":
        return "#include <%s/%s.h>" % (PREFIXES[r.below(len(PREFIXES))], ident(r, 1))
    if kind == "brace":
        return ["{", "}", "};", "#endif"][r.below(4)]
    if kind == "limit":
        return "#define %s_MAX\t%d" % (upper_ident(r), 1 + r.below(65536))
    # Names with _MAX that are no definition of one.
    return ["#undef %s_MAX" % upper_ident(r),
            "#ifndef %s_MAX" % upper_ident(r),
            "\tif (%s > %s_MAX)" % (ident(r, 1), upper_ident(r)),
            "/* %s_MAX is defined in the header */" % upper_ident(r)][r.below(4)]


def main():
    n = int(sys.argv[1])
    r = Random()
    out = sys.stdout.buffer
    chunk = []
    for _ in range(n):
        chunk.append(line(r))
        if len(chunk) == 10000:
            out.write(("\n".join(chunk) + "\n").encode())
            chunk = []
    if chunk:
        out.write(("\n".join(chunk) + "\n").encode())


if __name__ == "__main__":
    main()
