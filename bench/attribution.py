"""The callgrind attribution model: whose instructions are whose.  Each
function's own instructions go to the class of its object file (the
package, PCRE, Regina); calls into the C library or the dynamic linker are
charged to the calling function's class."""

import collections

import callgrind

PACKAGE_OBJECT = "libtolmabin.so"
FLOOR_OBJECT = "libBENCHFLOOR.so"
CLASSES = ("package", "PCRE", "Regina", "other")


def object_class(obj):
    """Who an object file's instructions belong to.  Code without an object
    file is the JIT's machine code, which PCRE writes; the C library and the
    dynamic linker work for whoever calls them (None)."""
    name = callgrind.basename(obj)
    if name in (PACKAGE_OBJECT, FLOOR_OBJECT):
        return "package"
    if name.startswith("libpcre") or name == "???":
        return "PCRE"
    if name.startswith("libregina") or name == "regina":
        return "Regina"
    return None


def charge(profile):
    """Instructions per class: each function's own, plus for every call into
    the C library or the dynamic linker the callee's cost, charged to the
    calling function's class.  What such a callee runs of classified code in
    turn (__libc_start_main running all of regina, a PLT resolution running
    the resolved function) stays with that code: the part of a callee's cost
    that is classified code is estimated from all calls of it, which is
    exact for the leaf functions that make up nearly all of it here.  Also
    gives the package's part per package function."""
    incoming = collections.Counter()
    outgoing = collections.defaultdict(list)
    for (caller, callee), ir in profile.call_cost.items():
        if caller != callee:
            incoming[callee] += ir
            outgoing[caller].append((callee, ir))
    memo = {}

    def classified_below(fn):
        if fn not in memo:
            memo[fn] = 0  # a cycle through fn adds nothing
            total = 0.0
            for callee, ir in outgoing[fn]:
                if object_class(callee[0]) is not None:
                    total += ir
                elif incoming[callee]:
                    total += ir * classified_below(callee) / incoming[callee]
            memo[fn] = min(total, incoming[fn])
        return memo[fn]

    classes = {"package": 0.0, "PCRE": 0.0, "Regina": 0.0}
    by_function = collections.Counter()
    for (obj, fn), ir in profile.self_cost.items():
        cls = object_class(obj)
        if cls is not None:
            classes[cls] += ir
            if cls == "package":
                by_function[fn] += ir
    for (caller, callee), ir in profile.call_cost.items():
        cls = object_class(caller[0])
        if cls is None or object_class(callee[0]) is not None or caller == callee:
            continue
        own = ir * (1.0 - classified_below(callee) / incoming[callee]) if incoming[callee] else 0.0
        classes[cls] += own
        if cls == "package":
            by_function[caller[1]] += own
    # C library code that no classified function called (start-up, exit).
    classes["other"] = profile.total - sum(classes.values())
    return classes, by_function


def one_time_cost(profile, functions):
    """Inclusive instructions of every call of the named functions."""
    return sum(ir for (_, callee), ir in profile.call_cost.items() if callee[1] in functions)


def short_name(fn):
    """A function's name without its parameters and clone suffix."""
    name = fn.replace("(anonymous namespace)", "{anon}")
    name = name.replace("std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >",
                        "std::string")
    return name.split("(")[0].split(" [clone")[0]


# The libraries' matching entry points.
MATCH_FUNCTIONS = ("pcre_exec", "pcre_jit_exec", "pcre2_match", "pcre2_jit_match")


def package_match_calls(profile):
    """The package's calls of the library's matching function that match:
    the one call that only asks PCRE 8 for the size of its interpreter's
    frame (from bytes_per_recursion) is left out."""
    return sum(n for (caller, callee), n in profile.calls.items()
               if callee[1] in MATCH_FUNCTIONS and object_class(caller[0]) == "package"
               and not short_name(caller[1]).endswith("bytes_per_recursion"))


def package_tls_cost(profile):
    """Inclusive instructions of the package's calls of __tls_get_addr."""
    return sum(ir for (caller, callee), ir in profile.call_cost.items()
               if callee[1] == "__tls_get_addr" and object_class(caller[0]) == "package")
