// The library faults the package knows of, one row each: a JIT, study or
// start-up answer (or an interpreter's) that differs from what the library
// documents and Perl gives.  The row is the only place a fault is told; the
// backends' choice of JIT code, study data and start-up optimisations is
// derived from the rows (preparation_for), the fuzz targets' reference
// options and expected classes read the same rows, and
// tests/cpp/library_faults_test.cpp matches every row's example through the
// package and checks that README.md's list names every row and no other.
//
// Adding a fault: one row in kLibraryFaults (library_faults.cpp), and its
// line in README.md's "Library faults" table.
#pragma once

#include <cstddef>
#include <string_view>

#include "pattern/reading.h"

namespace pattern::faults {

// The libraries, as bits of a row's `libraries`.
enum Library : unsigned { kPcre1 = 1, kPcre2 = 2 };

// The construct of the pattern that the fault needs, as read_pattern marks
// it; kNoMark for a fault the package mends in its own code whatever the
// pattern (no routing follows from it).
enum class Mark {
  kNoMark,
  kPossessiveGroup,
  kBackReference,
  kSelfReference,
  kSubroutineCall,
  kControlVerb,
  kAccept,
  kCaptureInLookaround,
  kLookahead,
  kAtomicGroup,
  kNewlineSequence,
  kWideClass,
  kPossessiveDotStar,
};

// Which part of the library answers wrongly.
enum class Part {
  kJit,         // the JIT code
  kStudy,       // PCRE 8's study data (the minimum length)
  kStartUp,     // the start-up optimisations (first character, anchoring)
  kAutoPossess, // the compiler's auto-possessification: a repeat made
                // possessive where it reads that what follows cannot match
                // what the repeat gave back
  kInterpreter  // the matcher itself, with or without JIT
};

// What the package does about it, on the libraries the row hits.
enum class Remedy {
  kNoJit,            // no JIT code; PCRE 8 keeps the study data
  kNoStudy,          // no study data, so no JIT code either; PCRE2, which
                     // has no study, gets no JIT code
  kNoStartOptimize,  // compiled with the library's NO_START_OPTIMIZE
  kNoAutoPossess,    // compiled with the library's NO_AUTO_POSSESS: the
                     // repeats backtrack as written (JIT and study kept)
  kPackage,          // the package's own code (the shared match or
                     // iteration) gives the right answer for every pattern
  kNone              // nothing undoes it: the library's answer stands
};

struct LibraryFault {
  std::string_view name;  // README.md names the row by it
  Mark mark;
  unsigned libraries;           // Library bits of the builds it hits
  Library example_on;           // the library on which the example shows it
  std::string_view versions;    // the releases it was seen in
  Part part;
  Remedy remedy;
  std::string_view wrong;       // what the library does wrong
  std::string_view pattern;     // a minimal example, delimited with its letters
  std::string_view subject;
  std::string_view exec_letters;
  bool all_matches;             // the answer is PCREExecAll's count, not one stem
  // The answers, as the stem PCREExec sets (its count, then one-based
  // pairs, 0 0 for an unset group) or "-1" for no match: what the faulty
  // part gave on `example_on` (the versions named; "" where the example
  // shows nothing to check there, as for kPackage rows); what the package (and so the library's interpreter) gives
  // under PCRE 8.39 and under PCRE2 10.42; and Perl 5.36's ("" where Perl
  // has no such construct).
  std::string_view fault_answer;
  std::string_view pcre1_answer;
  std::string_view pcre2_answer;
  std::string_view perl_answer;
  // The package's answer under the PCRE2 releases after 10.42, where the
  // library's own answer moved ("" where it is the 10.42 answer): checked
  // on 10.46, Debian 13's.
  std::string_view later_pcre2_answer = {};
};

extern const LibraryFault kLibraryFaults[];
extern const std::size_t kLibraryFaultCount;

// Whether `reading` carries the row's mark (never for kNoMark).
bool has_mark(const PatternReading& reading, Mark mark) noexcept;

// What the backend is to make of a pattern of `reading` on `library`: the
// union of the remedies of every row that hits it.
struct Preparation {
  bool jit = true;
  bool study = true;
  bool start_optimize = true;
  bool auto_possess = true;
};
Preparation preparation_for(const PatternReading& reading, Library library) noexcept;

// The row of that name, or null.
const LibraryFault* fault_named(std::string_view name) noexcept;

}  // namespace pattern::faults
