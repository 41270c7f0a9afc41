/*
 * Keeps a read-only table of known wrong answers of PCRE and PCRE2 and turns what was found in a
 * pattern into the library features to leave off for it. preparation_for walks the whole table,
 * asks has_mark whether the pattern holds the construct a row needs, and applies that row's
 * remedy. fault_named looks up one row by its name instead. The functions read a row's name, mark,
 * libraries and remedy; its versions, examples and answers are for whoever receives the row.
 * Nothing here writes shared state, so the calls need no order.
 */
#include "pattern/library_faults.h"

namespace pattern::faults {

namespace {
// A set of library bits, not a third library: preparation_for tests it with &, so a row marked
// with it applies whichever of the two is asked about.
constexpr unsigned kBoth = kPcre1 | kPcre2;
// These texts say where a fault was seen and decide nothing: preparation_for compares no versions,
// so a remedy also applies to a release in which the fault is gone, as jit-atomic-start notes for
// its own.
constexpr std::string_view kSeen1 = "PCRE 8.39";
constexpr std::string_view kSeen2 = "PCRE2 10.42 (10.46 of Debian 13 not checked)";
constexpr std::string_view kSeenBoth = "PCRE 8.39, PCRE2 10.42 (10.46 of Debian 13 not checked)";
constexpr std::string_view kSeenAll = "PCRE 8.39, PCRE2 10.42, PCRE2 10.46";
}  // namespace

// Columns: name, mark, libraries it hits, library the example shows it on,
// versions, part, remedy, what goes wrong, pattern, subject, exec letters,
// all matches, the faulty part's answer, the package's answer under PCRE
// 8.39 and under PCRE2 10.42, Perl's answer, and where it moved, the
// package's answer under later PCRE2 releases.  The rows share their shape
// as the rows of any table do.
const LibraryFault kLibraryFaults[] = {
    {"possessive-group-capture", Mark::kPossessiveGroup, kBoth, kPcre1, kSeenBoth, Part::kJit, Remedy::kNoJit,
     "a group repeated possessively keeps the capture of a failed attempt at an earlier start, where the "
     "interpreter leaves the group unset; the library reads (a)\\E*+, (a) *+ under x and (a)\\Q\\E*+ alike",
     "/(a)\\E*+$/", "ab", "", false, "4 3 3 1 2", "2 3 3", "2 3 3", "2 3 3"},
    {"lookaround-capture", Mark::kCaptureInLookaround, kBoth, kPcre1, kSeenBoth, Part::kJit, Remedy::kNoJit,
     "captures inside a lookaround, in a repeated group, are kept or dropped otherwise than by the interpreter",
     "/((?!(.|$$))\\b|(a|(?<=a)))*/E", "aa", "", false, "8 1 3 3 3 0 0 3 3", "8 1 3 3 3 3 3 3 3",
     "8 1 3 3 3 0 0 3 3", "8 1 3 3 3 3 3 3 3"},
    {"subroutine-call-captures", Mark::kSubroutineCall, kPcre2, kPcre2, kSeen2, Part::kJit, Remedy::kNoJit,
     "groups that a recursion or subroutine call in a repeated group set are left unset, where the interpreter "
     "keeps them",
     "/(((=.|$()()())())(()()h)()(z()($))\\b|a\\w\\s|((?2)(?<=a)))H*/", "aaaaa", "", false,
     "32 6 6 6 6 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 6 6",
     "32 6 6 6 6 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 6 6",
     "32 6 6 6 6 0 0 6 6 6 6 6 6 6 6 6 6 0 0 0 0 0 0 0 0 0 0 0 0 0 0 6 6",
     "32 6 6 6 6 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 6 6",
     // PCRE2 10.46's interpreter gives back what a call set on its return,
     // as Perl and both JITs do.
     "32 6 6 6 6 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 6 6"},
    {"verb-start-positions", Mark::kControlVerb, kBoth, kPcre1, kSeenBoth, Part::kStartUp, Remedy::kNoStudy,
     "the start-up optimisations of the JIT and of the study skip or move start positions at which a "
     "backtracking verb, (*PRUNE), (*SKIP), (*COMMIT) and the like, acts: PCRE 8.39's JIT with them finds no "
     "match where the interpreter and the JIT without them do",
     "/[^a]+(*PRUNE)a+/U", "xbaa", "", false, "-1", "2 2 4", "2 2 4", "2 2 4"},
    {"study-back-reference-length", Mark::kBackReference, kPcre1, kPcre1, kSeen1, Part::kStudy,
     Remedy::kNoStudy,
     "the study's minimum length is wrong for a back reference into a branch-reset group or into the group it "
     "stands in, so that matches shorter than it are never tried",
     "/(?|(abc)|(d))\\1/", "dd", "", false, "-1", "4 1 3 1 2", "4 1 3 1 2", "4 1 3 1 2"},
    {"study-accept-length", Mark::kAccept, kPcre1, kPcre1, kSeen1, Part::kStudy, Remedy::kNoStudy,
     "the study's minimum length counts the items after an optional group that holds (*ACCEPT)",
     "/((*ACCEPT)a)?b/", "", "", false, "-1", "4 1 1 1 1", "4 1 1 1 1", "4 1 1 1 1"},
    {"jit-notempty-self-reference", Mark::kSelfReference, kPcre1, kPcre1, kSeen1, Part::kJit, Remedy::kNoStudy,
     "the JIT ignores the exec letter g (PCRE_NOTEMPTY) for a pattern that refers back to its own group",
     "/(a|\\1?)/", "b", "g", false, "4 1 1 1 1", "-1", "-1", ""},
    {"unset-pairs-counted", Mark::kNoMark, kBoth, kPcre1, kSeenBoth, Part::kInterpreter, Remedy::kPackage,
     "the count of pairs includes groups set on a path the match then left (both JITs, and PCRE2's "
     "interpreter): the package reports the pairs up to the highest group set, as the libraries document",
     "/((.)|a|(?<=a))*/", "aa", "", false, "", "6 1 3 3 3 2 3", "6 1 3 3 3 2 3", "6 1 3 3 3 2 3"},
    {"condition-reads-previous-repetition", Mark::kBackReference, kBoth, kPcre1, kSeenBoth, Part::kInterpreter,
     Remedy::kNone,
     "a condition inside the group it tests reads the group's previous repetition, where Perl reads the "
     "current one; the JIT and the interpreter agree",
     "/((?(1)a|b))+/", "ba", "", false, "4 1 3 2 3", "4 1 3 2 3", "4 1 3 2 3", "4 1 2 1 2"},
    {"self-reference-atomic", Mark::kSelfReference, kPcre1, kPcre1, kSeen1, Part::kInterpreter, Remedy::kNone,
     "a capturing group that holds a back reference to itself is atomic (the library's documentation says so): "
     "a later failure never backtracks into the group, in every mode and by every spelling of the reference",
     "/((a+)|x\\1)ab/", "aaab", "", false, "-1", "-1", "6 1 5 1 3 1 3", "6 1 5 1 3 1 3"},
    {"start-self-reference-length", Mark::kSelfReference, kPcre2, kPcre2, kSeen2, Part::kStartUp,
     Remedy::kNoStartOptimize,
     "the start-up minimum length counts an optional back reference inside the group it names",
     "/(b|\\1?)a/", "xa", "", false, "-1", "4 2 3 2 2", "4 2 3 2 2", "4 2 3 2 2"},
    {"start-lookahead-optional", Mark::kLookahead, kPcre2, kPcre2, kSeen2, Part::kStartUp,
     Remedy::kNoStartOptimize,
     "the start-up facts of a pattern that begins with a positive lookahead followed by an optional item are "
     "wrong, in the interpreter and the JIT alike",
     "/(?=a)\\d?a/", "a", "", false, "-1", "2 1 2", "2 1 2", "2 1 2"},
    {"start-lookahead-consumed", Mark::kLookahead, kPcre1, kPcre1, kSeen1, Part::kStartUp,
     Remedy::kNoStartOptimize,
     "the start-up facts (first and required characters, line starts) are taken from inside a positive "
     "lookahead as if its items were consumed",
     "/(?=.*b)b/", "ab", "", false, "-1", "2 2 3", "2 2 3", "2 2 3"},
    {"lookahead-anchors", Mark::kLookahead, kPcre1, kPcre1, kSeen1, Part::kStartUp, Remedy::kNone,
     "a pattern that begins with a lookahead that begins with .* under s is taken as anchored; no option of the "
     "library undoes it",
     "/(?=.*b)b/s", "ab", "", false, "-1", "-1", "2 2 3", "2 2 3"},
    {"auto-possess-before-possessive-group", Mark::kPossessiveGroup, kBoth, kPcre1, kSeenAll, Part::kAutoPossess,
     Remedy::kNoAutoPossess,
     "a repeat followed by a group repeated possessively is made possessive as if the group had to match: "
     "a* in /a*(c)?+a/ and a? in /(a?(b)?+)a/ keep the a that the last a needs",
     "/a*(c)?+a/", "a", "", false, "-1", "2 1 2", "2 1 2", "2 1 2"},
    {"auto-possess-newline-sequence", Mark::kNewlineSequence, kBoth, kPcre2, kSeenAll, Part::kAutoPossess,
     Remedy::kNoAutoPossess,
     "a repeated \\R is made possessive before \\s, which also matches a newline: /\\R?\\s/ and /\\R*\\s++/ miss a "
     "lone newline",
     "/\\R?\\s/", "\n", "", false, "-1", "2 1 2", "2 1 2", "2 1 2"},
    {"auto-possess-wide-class", Mark::kWideClass, kPcre1, kPcre1, kSeen1, Part::kAutoPossess,
     Remedy::kNoAutoPossess,
     "under the letter 8, a repeat of a class that names characters above U+00FF (or an item before one) is made "
     "possessive next to an item that matches what it matched: /[w-]?[^\\x{100}\\x{3ff}]/8 misses -",
     "/[w-]?[^\\x{100}\\x{3ff}]/8", "-", "", false, "-1", "2 1 2", "2 1 2", "2 1 2"},
    {"start-possessive-dot-star", Mark::kPossessiveDotStar, kBoth, kPcre2, kSeenAll, Part::kStartUp,
     Remedy::kNoStartOptimize,
     "a pattern that begins with .* inside a group repeated possessively is taken as anchored (at the start or "
     "after a newline), as if the group could give back what .* took: /(?:.*?)++x/, /(.*?)++b/ and "
     "/(?:.{0,}?)++x/ find no match",
     "/(?:.*?)++x/", "abx", "", false, "-1", "2 3 4", "2 3 4", "2 3 4"},
    {"jit-atomic-start", Mark::kAtomicGroup, kPcre2, kPcre2, "PCRE2 10.42 (10.46's JIT answers as Perl; the remedy stays)",
     Part::kJit, Remedy::kNoStartOptimize,
     "PCRE2's JIT, with the start-up optimisations, matches an atomic group that begins the pattern by an "
     "alternative the group's first one excludes: /(?>a+|)[a]/ on aa matches at 2, /(?>x*|c)b/ on xcb at 2..3, "
     "/(?>.+?)b/ finds nothing; the interpreter answers as Perl",
     "/(?>a+|)[a]/", "aa", "", false, "2 2 3", "-1", "-1", "-1"},
    {"possessive-optional-group-interpreter", Mark::kPossessiveGroup, kPcre1, kPcre1, kSeen1, Part::kInterpreter,
     Remedy::kNone,
     "PCRE 8.39's interpreter backtracks into a group that can match empty, repeated possessively: /(?:.|)?+x/ "
     "matches x, where Perl, PCRE2 and PCRE 8.39's JIT find no match; the package keeps such patterns from the "
     "JIT for possessive-group-capture, so the interpreter's answer stands",
     "/(?:.|)?+x/", "x", "", false, "2 1 2", "2 1 2", "-1", "-1"},
    {"utf8-single-byte", Mark::kNoMark, kBoth, kPcre1, kSeenBoth, Part::kInterpreter, Remedy::kPackage,
     "\\C under the letter 8 ends a match inside a character, and an attempt from there without the UTF-8 "
     "check is undefined: the functions that find every match go on from the next character",
     "/\\C/8", "\xC3\xA9\xE2\x82\xAC\x41", "", true, "", "3", "3", ""},
};

// Taken from the initializer, so a new row is counted without a second edit. The division needs
// the array's full size, which is known only below the table.
const std::size_t kLibraryFaultCount = sizeof kLibraryFaults / sizeof kLibraryFaults[0];

// Joins a row's mark to the flag that read_pattern sets for it. A new enumerator needs its case
// here, and without a default label a compiler that warns about switches can point out a missing
// one.
bool has_mark(const PatternReading& reading, Mark mark) noexcept {
  switch (mark) {
    // A row without a mark can't be tied to a construct, so it never changes a preparation;
    // unset-pairs-counted and utf8-single-byte are such rows, and both leave the remedy to the
    // package.
    case Mark::kNoMark: return false;
    case Mark::kPossessiveGroup: return reading.possessive_group;
    // This flag also covers conditions and calls, so a pattern with only a condition loses study
    // and JIT under PCRE through study-back-reference-length. Under PCRE2 the one row with this
    // mark has no remedy and changes nothing.
    case Mark::kBackReference: return reading.back_reference;
    case Mark::kSelfReference: return reading.self_reference;
    case Mark::kSubroutineCall: return reading.subroutine_call;
    case Mark::kControlVerb: return reading.control_verb;
    case Mark::kAccept: return reading.accept;
    case Mark::kCaptureInLookaround: return reading.capture_in_lookaround;
    case Mark::kLookahead: return reading.lookahead;
    case Mark::kAtomicGroup: return reading.atomic_group;
    case Mark::kNewlineSequence: return reading.newline_sequence;
    case Mark::kWideClass: return reading.wide_class;
    case Mark::kPossessiveDotStar: return reading.possessive_dot_star;
  }
  // Reached only by a value that has no case above. Answering true applies the row's remedy, which
  // costs speed, where false could let a wrong answer through.
  return true;
}

// Adds up the remedies of every row that fits the library and the pattern. Fields are only ever
// cleared, so the order of rows doesn't matter, several rows may clear the same field, and no row
// can undo another. A pattern without marks gets the defaults of Preparation.
Preparation preparation_for(const PatternReading& reading, Library library) noexcept {
  Preparation preparation;
  for (std::size_t i = 0; i < kLibraryFaultCount; ++i) {
    const LibraryFault& fault = kLibraryFaults[i];
    // Both tests must hold. For /(?=.*b)b/, with its lookahead mark, and PCRE,
    // start-lookahead-optional is skipped as a PCRE2 row, start-lookahead-consumed clears
    // start_optimize, and lookahead-anchors passes both tests but has no remedy.
    if ((fault.libraries & library) == 0 || !has_mark(reading, fault.mark)) continue;
    switch (fault.remedy) {
      case Remedy::kNoStudy:
        // PCRE makes its JIT code as part of studying a pattern, so leaving out the study rules
        // out the JIT too. jit-notempty-self-reference relies on this: its fault lies in the JIT,
        // yet its remedy is this one.
        preparation.study = false;
        preparation.jit = false;
        break;
      case Remedy::kNoJit:
        // The study stays on, since these rows blame only the JIT's captures.
        // possessive-optional-group-interpreter counts on this step: its answer is the
        // interpreter's because possessive-group-capture has already kept the pattern from the
        // JIT.
        preparation.jit = false;
        break;
      case Remedy::kNoStartOptimize:
        // The JIT stays allowed, even for jit-atomic-start, whose wrong answers need the start-up
        // optimisations as well.
        preparation.start_optimize = false;
        break;
      case Remedy::kNoAutoPossess:
        // Keeps a repeat able to give back what it took. In /\R?\s/ on a lone newline, \R takes
        // the newline first and must return it for \s to match. For (c)?+ under PCRE this comes on
        // top of the cleared jit, as two rows share that mark.
        preparation.auto_possess = false;
        break;
      // Nothing to switch off: either the package corrects the result itself, or the library's
      // answer stands. Both are listed rather than left to a default, so that a compiler can
      // report a new remedy without a case; until it has one, it would change nothing.
      case Remedy::kPackage:
      case Remedy::kNone:
        break;
    }
  }
  return preparation;
}

// Compares names exactly, letter case included, and returns the first row that fits, so a second
// row under the same name would never be found. The pointer leads into the static table: it stays
// valid while the program runs and is not the caller's to free.
const LibraryFault* fault_named(std::string_view name) noexcept {
  for (std::size_t i = 0; i < kLibraryFaultCount; ++i) {
    if (kLibraryFaults[i].name == name) return &kLibraryFaults[i];
  }
  // An unknown name is an ordinary outcome, so callers must test for null before they read the
  // row.
  return nullptr;
}

}  // namespace pattern::faults
