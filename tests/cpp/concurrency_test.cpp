// Many threads at once compile, match shared and fresh handles, switch the
// tables (with and without a locale) and call PCREDrop, for a few seconds,
// every answer checked.  What must hold whatever the interleaving: a
// compilation gets one whole set of tables (the built-in ones, the C set or
// the German set, never a torn reference); a pattern matches by the tables
// it was compiled with however often the slot changes afterwards; equal
// table contents share one kept set; every key issued, shared or fresh,
// leads to a working object.  Also run under ThreadSanitizer
// (scripts/test-tsan) and AddressSanitizer (scripts/test-sanitize).
//
// This binary holds two copies of the pattern code: the library's, reached
// only through the exported handlers, and its own static one, reached
// through pattern::.  Each has its own registry and tables slot, so both are
// driven at once: the handlers for what REXX calls (handles formed from the
// key numbering, since outside an interpreter PCRECompile cannot store
// them), pattern:: for what only it can see (offsets, the tables an object
// was compiled with).  The locale itself is one per process: each copy
// serialises its own setlocale calls, but the two copies must not call it
// at the same time (the name setlocale returns is freed by the next call),
// so they take turns through LocaleRoom.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "package/exports.h"
#include "pattern/compile.h"
#include "pattern/handle.h"
#include "pattern/match.h"
#include "pattern/registry.h"
#include "pattern/tables.h"

namespace {

using Handler = APIRET(APIENTRY*)(PCSZ, ULONG, PRXSTRING, PCSZ, PRXSTRING);

constexpr auto kDuration = std::chrono::seconds(3);
constexpr int kThreads = 8;
constexpr char kGerman[] = "de_DE.ISO-8859-1";
constexpr char kUmlaut[] = "\xE4";  // a-umlaut in ISO-8859-1
// Texts of the fresh compilations: bounded, so that threads race to record
// the same text and the registry stays small.
constexpr int kFreshTexts = 64;
// Failures a thread keeps for the report; one is enough to fail.
constexpr std::size_t kFailuresKept = 5;
// Handle numbers probed when learning what the library has issued.
constexpr unsigned kProbeLimit = 1u << 20;

// The German locale for LOCPATH.  Under ctest, LOCPATH leads to the one the
// locale fixture made; run by hand without it, the binary makes the locale
// itself, with the fixture's own script, in a directory of this process
// that goes away with it.
struct OwnLocaleDirectory {
  std::filesystem::path path;
  ~OwnLocaleDirectory() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
};

bool make_german_locale(OwnLocaleDirectory& own) {
  namespace fs = std::filesystem;
  const char* path = std::getenv("LOCPATH");
  if (path != nullptr && fs::exists(fs::path(path) / kGerman / "LC_CTYPE")) return true;
  std::error_code ignored;
  own.path = fs::temp_directory_path(ignored) / ("tolmabin-locale-" + std::to_string(getpid()));
  fs::path script = fs::path(__FILE__).parent_path().parent_path() / "make-locale.sh";
  std::string command = "sh '" + script.string() + "' '" + own.path.string() + "'";
  return std::system(command.c_str()) == 0 && setenv("LOCPATH", own.path.c_str(), 1) == 0;
}

bool german_locale_ready() {
  static OwnLocaleDirectory own;
  static const bool ready = make_german_locale(own);
  return ready;
}

// Calls an exported handler with text arguments: "40" for a refused count,
// else the result text.
std::string call(Handler function, std::vector<std::string> args) {
  std::vector<RXSTRING> argv;
  for (std::string& a : args) argv.push_back(RXSTRING{a.size(), a.data()});
  char buffer[256];
  RXSTRING result{sizeof buffer, buffer};
  APIRET code = function("", static_cast<ULONG>(argv.size()), argv.data(), "", &result);
  if (code != 0) return std::to_string(code);
  return std::string(result.strptr, result.strlength);
}

std::string handle_text(unsigned key, unsigned study) {
  char text[32];
  std::snprintf(text, sizeof text, "PCRE[%08X:%08X]", key, study);
  return text;
}

// Whether the library's registry has issued `key`: a handle without study
// number that names nothing gives "5".
bool issued(unsigned key) { return call(PCREExec, {"M", handle_text(key, 0), ""}) != "5"; }

unsigned next_key() {
  unsigned key = 1;
  while (key < kProbeLimit && issued(key)) ++key;
  return key;
}

// Handles of the library, formed from its key numbering: keys are issued
// 1, 2, 3... in this process, so a compilation made while no other thread
// compiles gets the next one.  Its study number is found by asking.
struct LibraryHandle {
  std::string with_study;     // JIT code
  std::string without_study;  // the interpreter
};

bool compile_in_library(const std::string& argument, LibraryHandle& out) {
  unsigned key = next_key();
  if (call(PCRECompile, {"RE", argument}) != "0") return false;
  for (unsigned study = 1; study < kProbeLimit; ++study) {
    if (call(PCREExec, {"M", handle_text(key, study), ""}) != "5") {
      out.with_study = handle_text(key, study);
      out.without_study = handle_text(key, 0);
      return true;
    }
  }
  return false;
}

struct Compiled {
  std::string handle;
  pattern::Target target;
};

bool compile(std::string_view argument, Compiled& out) {
  pattern::Delimited delimited;
  if (pattern::parse_delimited(argument, delimited) != pattern::ParseStatus::kOk) return false;
  pattern::CompileResult result = pattern::compile(delimited);
  if (!result.ok) return false;
  out.handle = result.text;
  return pattern::parse_handle(result.text, out.target);
}

// The match's pairs as zero-based "start end" values, or "no match".
std::string match(const pattern::Target& target, std::string_view subject) {
  std::size_t offsets[2 * pattern::kReportedPairs];
  pattern::MatchOutcome outcome =
      pattern::match(target, subject.data(), subject.size(), 0, 0, offsets, pattern::kReportedPairs);
  if (outcome.status != pattern::MatchStatus::kMatch) return "no match";
  std::string text;
  for (std::size_t i = 0; i < 2 * outcome.pairs; ++i) {
    text += (i == 0 ? "" : " ") + (offsets[i] == pattern::kUnset ? std::string("-1") : std::to_string(offsets[i]));
  }
  return text;
}

// Compiled before the threads start and matched by all of them.
// pattern argument, subject, pairs expected, PCREExec result
struct SharedRow {
  const char* argument;
  const char* subject;
  const char* pairs;
  const char* exec;
};
const SharedRow kShared[] = {
    {"/(a+)b/i", "xaAb", "1 4 1 3", "0"},
    {"/(a)|(b)/", "b", "0 1 -1 -1 0 1", "0"},
    {"/(a|b)*c/", "abbac", "0 5 3 4", "0"},
    {"/^$/", "", "0 0", "0"},
    {"/x/", "abc", "no match", "-1"},
};

// Patterns whose answer on a-umlaut (E4) or A-umlaut (C4) tells the tables
// apart: only the German set makes E4 a letter and pairs it with C4.
// pattern argument, subject
struct LocaleRow {
  const char* argument;
  const char* subject;
};
const LocaleRow kLocaleRows[] = {
    {"/\\w/", kUmlaut},
    {"/\xE4/i", "\xC4"},
    {"/[[:alpha:]]/", kUmlaut},
};

enum Operation {
  // The library, through its handlers.
  kExecShared,
  kExecKeptTables,
  kCompileThroughHandler,
  kInitGerman,
  kInitC,
  kInitNone,
  kDrop,
  // The static copy, through pattern::.
  kMatchShared,
  kCompileFresh,
  kCompileUnderLocale,
  kMatchKeptTables,
  kSelectGerman,
  kSelectC,
  kResetTables,
  kOperations
};

// Any number of threads of one copy at a time may select a locale, so that
// each copy's own serialisation is exercised; a copy waiting for its turn
// stops newcomers of the other, so neither starves.
enum Copy { kLibrary, kStatic };

struct LocaleRoom {
  std::mutex mutex;
  std::condition_variable changed;
  Copy holder = kLibrary;
  int inside = 0;
  int waiting[2] = {0, 0};
};

void enter(LocaleRoom& room, Copy copy) {
  Copy other = copy == kLibrary ? kStatic : kLibrary;
  std::unique_lock<std::mutex> lock(room.mutex);
  ++room.waiting[copy];
  room.changed.wait(lock, [&] { return room.inside == 0 || (room.holder == copy && room.waiting[other] == 0); });
  --room.waiting[copy];
  room.holder = copy;
  ++room.inside;
}

void leave(LocaleRoom& room) {
  std::lock_guard<std::mutex> lock(room.mutex);
  if (--room.inside == 0) room.changed.notify_all();
}

// Selects a locale inside the room, returning what `select` returns.
template <typename Select>
std::string in_room(LocaleRoom& room, Copy copy, Select select) {
  enter(room, copy);
  std::string name = select();
  leave(room);
  return name;
}

struct Worker {
  std::vector<std::string> failures;
  long done[kOperations] = {};
  void fail(const std::string& what) {
    if (failures.size() < kFailuresKept) failures.push_back(what);
  }
  void expect(const std::string& label, const std::string& got, const std::string& expected) {
    if (got != expected) fail(label + ": got \"" + got + "\", expected \"" + expected + "\"");
  }
};

struct Shared {
  // The library's handles.
  std::vector<LibraryHandle> library;  // one per kShared row
  LibraryHandle library_german;        // /\w/ compiled under the German set
  LibraryHandle library_builtin;       // /\w/ compiled under the built-in tables
  // The static copy's.
  std::vector<Compiled> handles;  // one per kShared row
  Compiled german_word;           // /\w/ compiled under the German set
  const unsigned char* german = nullptr;
  const unsigned char* c = nullptr;
  LocaleRoom room;
  std::atomic<bool> stop{false};
};

void step(Worker& w, Shared& s, int thread, long i) {
  auto op = static_cast<Operation>((thread + i) % kOperations);
  std::size_t round = static_cast<std::size_t>(i / kOperations);
  w.done[op]++;
  switch (op) {
    case kExecShared: {
      const SharedRow& row = kShared[round % std::size(kShared)];
      const LibraryHandle& h = s.library[round % std::size(kShared)];
      w.expect(std::string("PCREExec JIT ") + row.argument, call(PCREExec, {"M", h.with_study, row.subject}),
               row.exec);
      w.expect(std::string("PCREExec ") + row.argument, call(PCREExec, {"M", h.without_study, row.subject}),
               row.exec);
      break;
    }
    case kExecKeptTables:
      w.expect("PCREExec German /\\w/", call(PCREExec, {"M", s.library_german.with_study, kUmlaut}), "0");
      w.expect("PCREExec built-in /\\w/", call(PCREExec, {"M", s.library_builtin.with_study, kUmlaut}), "-1");
      break;
    case kCompileThroughHandler:
      w.expect("PCRECompile", call(PCRECompile, {"RE", "/\\w/"}), "0");
      break;
    case kInitGerman:
      w.expect("PCREInit German",
               in_room(s.room, kLibrary, [] { return call(PCREInit, {kGerman}); }), kGerman);
      break;
    case kInitC:
      w.expect("PCREInit c", in_room(s.room, kLibrary, [] { return call(PCREInit, {"c"}); }), "C");
      break;
    case kInitNone:
      w.expect("PCREInit()", call(PCREInit, {}), "C");
      break;
    case kDrop:
      w.expect("PCREDrop", call(PCREDrop, {}), "0");
      break;
    case kMatchShared: {
      const SharedRow& row = kShared[round % std::size(kShared)];
      w.expect(std::string("match ") + row.argument, match(s.handles[round % std::size(kShared)].target, row.subject),
               row.pairs);
      break;
    }
    case kCompileFresh: {
      std::string digits = std::to_string((round + static_cast<std::size_t>(thread)) % kFreshTexts);
      std::string argument = "/(x+)" + digits + "/";
      Compiled fresh;
      if (!compile(argument, fresh)) {
        w.fail("compile " + argument);
        break;
      }
      if (fresh.target.object->study_id == 0 || !fresh.target.studied) {
        w.fail("no study data for " + argument + ": " + fresh.handle);
      }
      w.expect("match " + argument, match(fresh.target, "axx" + digits),
               "1 " + std::to_string(3 + digits.size()) + " 1 3");
      break;
    }
    case kCompileUnderLocale: {
      const LocaleRow& row = kLocaleRows[round % std::size(kLocaleRows)];
      Compiled c;
      if (!compile(row.argument, c)) {
        w.fail(std::string("compile ") + row.argument);
        break;
      }
      const unsigned char* tables = c.target.object->tables;
      if (tables != nullptr && tables != s.c && tables != s.german) {
        w.fail(std::string("tables of ") + row.argument + " are none of the three sets");
        break;
      }
      bool german = tables == s.german;
      w.expect(std::string("match ") + row.argument + (german ? " (German)" : " (C)"), match(c.target, row.subject),
               german ? "0 1" : "no match");
      break;
    }
    case kMatchKeptTables:
      w.expect("German /\\w/ after the slot changed", match(s.german_word.target, kUmlaut), "0 1");
      break;
    case kSelectGerman:
      w.expect("select German",
               in_room(s.room, kStatic, [] { return pattern::select_locale(kGerman); }), kGerman);
      break;
    case kSelectC:
      w.expect("select C", in_room(s.room, kStatic, [] { return pattern::select_locale("C"); }), "C");
      break;
    case kResetTables:
      pattern::reset_tables();
      break;
    case kOperations:
      break;
  }
}

void set_up(Shared& s) {
  ASSERT_TRUE(german_locale_ready());
  ASSERT_EQ(call(PCREInit, {kGerman}), kGerman);
  ASSERT_TRUE(compile_in_library("/\\w/", s.library_german));
  ASSERT_EQ(call(PCREInit, {}), "C");
  ASSERT_TRUE(compile_in_library("/\\w/", s.library_builtin));
  for (const SharedRow& row : kShared) {
    LibraryHandle h;
    ASSERT_TRUE(compile_in_library(row.argument, h)) << row.argument;
    s.library.push_back(h);
  }

  ASSERT_EQ(pattern::select_locale(kGerman), kGerman);
  s.german = pattern::current_tables();
  ASSERT_TRUE(compile("/\\w/", s.german_word));
  ASSERT_EQ(s.german_word.target.object->tables, s.german);
  ASSERT_EQ(pattern::select_locale("C"), "C");
  s.c = pattern::current_tables();
  ASSERT_NE(s.c, nullptr);
  ASSERT_NE(s.c, s.german);
  pattern::reset_tables();
  for (const SharedRow& row : kShared) {
    Compiled c;
    ASSERT_TRUE(compile(row.argument, c)) << row.argument;
    s.handles.push_back(c);
  }
}

TEST(Concurrency, CompileMatchInitDropAtOnce) {
  Shared s;
  ASSERT_NO_FATAL_FAILURE(set_up(s));
  unsigned first_fresh_key = next_key();

  std::vector<Worker> workers(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&s, &w = workers[t], t] {
      for (long i = 0; !s.stop.load(std::memory_order_relaxed); ++i) step(w, s, t, i);
    });
  }
  std::this_thread::sleep_for(kDuration);
  s.stop = true;
  for (std::thread& t : threads) t.join();

  for (int t = 0; t < kThreads; ++t) {
    for (const std::string& f : workers[t].failures) ADD_FAILURE() << "thread " << t << ": " << f;
  }
  long compiled_through_handler = 0;
  for (int op = 0; op < kOperations; ++op) {
    long total = 0;
    for (const Worker& w : workers) total += w.done[op];
    EXPECT_GT(total, kThreads) << "operation " << op << " hardly ran alongside the others";
    if (op == kCompileThroughHandler) compiled_through_handler = total;
  }
  // Every key the threads were issued leads to /\w/ under one of the sets,
  // and no other key was issued.
  unsigned last = first_fresh_key + static_cast<unsigned>(compiled_through_handler);
  for (unsigned key = first_fresh_key; key < last; ++key) {
    std::string handle = handle_text(key, 0);
    EXPECT_EQ(call(PCREExec, {"M", handle, "a"}), "0") << handle;
    std::string umlaut = call(PCREExec, {"M", handle, kUmlaut});
    EXPECT_TRUE(umlaut == "0" || umlaut == "-1") << handle << ": " << umlaut;
  }
  EXPECT_FALSE(issued(last));
  // Sets are kept once per content: the German set is still the first one.
  // C first, so that this thread's own selection changes the locale.
  ASSERT_EQ(pattern::select_locale("C"), "C");
  ASSERT_EQ(pattern::select_locale(kGerman), kGerman);
  EXPECT_EQ(pattern::current_tables(), s.german);
  EXPECT_EQ(match(s.german_word.target, kUmlaut), "0 1");
}

// glibc keeps each thread's character classes in a per-thread cache that
// setlocale refreshes only on the thread that calls it, and only when the
// locale changes.  PCREInit on a thread that last saw C, naming the locale
// another thread already put in force, must still build that locale's
// tables: the German /\w/ compiled there matches a-umlaut.
TEST(Concurrency, InitOnAnotherThreadBuildsTheNamedLocalesTables) {
  ASSERT_TRUE(german_locale_ready());
  ASSERT_EQ(call(PCREInit, {"C"}), "C");
  std::mutex mutex;
  std::condition_variable changed;
  bool started = false;
  bool german_in_force = false;
  std::string name, compiled;
  unsigned key = 0;
  std::thread other([&] {
    std::unique_lock<std::mutex> lock(mutex);
    started = true;  // the thread's cache now holds C
    changed.notify_all();
    changed.wait(lock, [&] { return german_in_force; });
    name = call(PCREInit, {kGerman});
    key = next_key();
    compiled = call(PCRECompile, {"RE", "/\\w/"});
  });
  {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return started; });
  }
  EXPECT_EQ(call(PCREInit, {kGerman}), kGerman);
  {
    std::lock_guard<std::mutex> lock(mutex);
    german_in_force = true;
  }
  changed.notify_all();
  other.join();
  ASSERT_EQ(name, kGerman);
  ASSERT_EQ(compiled, "0");
  EXPECT_EQ(call(PCREExec, {"M", handle_text(key, 0), kUmlaut}), "0")
      << "PCREInit on the second thread installed the tables of the locale that thread last saw";
  call(PCREInit, {});
}

// Keys issued on many threads at once are all different, and each leads to
// the object its compilation made; one text compiled everywhere is one
// object.
TEST(Concurrency, KeysIssuedAtOnceAreDistinct) {
  constexpr int kPerThread = 2000;
  std::vector<std::vector<Compiled>> got(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&got, t] {
      for (int i = 0; i < kPerThread; ++i) {
        Compiled c;
        if (compile(i % 2 == 0 ? "/same/" : "/t" + std::to_string(t) + "/", c)) got[t].push_back(c);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  std::set<unsigned> seen;
  const pattern::Compiled* same = nullptr;
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(got[t].size(), static_cast<std::size_t>(kPerThread));
    std::string own = "t" + std::to_string(t);
    for (int i = 0; i < kPerThread; ++i) {
      const Compiled& c = got[t][i];
      unsigned key = 0;
      ASSERT_EQ(std::sscanf(c.handle.c_str(), "PCRE[%8X:", &key), 1) << c.handle;
      EXPECT_TRUE(seen.insert(key).second) << "key issued twice: " << c.handle;
      if (i % 2 == 0) {
        if (same == nullptr) same = c.target.object;
        EXPECT_EQ(c.target.object, same) << "one text, one object";
        EXPECT_EQ(match(c.target, "xsame"), "1 5");
      } else {
        EXPECT_EQ(match(c.target, own), "0 " + std::to_string(own.size()));
      }
    }
  }
}

// PCREFree racing matches of the same pattern.  Freeing threads keep
// compiling a pattern, publishing its handle, and freeing it; matching
// threads read whatever handle is published and match with it.  A match
// either gets its exact answer or the handle names nothing ("5" for the
// handler); a Target taken before the free keeps matching until it is let
// go.  Several threads also compile one text, match and free their own
// key, so the shared object's last key goes and comes back all the time.
// Under ThreadSanitizer and AddressSanitizer this is the use-after-free
// and data-race check of the reclamation.
struct Published {
  std::mutex mutex;
  std::string handle;  // empty before the first
  std::string digits;  // of its pattern /(x+)digits/
};

void publish(Published& p, const std::string& handle, const std::string& digits) {
  std::lock_guard<std::mutex> lock(p.mutex);
  p.handle = handle;
  p.digits = digits;
}

void read_published(Published& p, std::string& handle, std::string& digits) {
  std::lock_guard<std::mutex> lock(p.mutex);
  handle = p.handle;
  digits = p.digits;
}

std::string expected_pairs(const std::string& digits) {
  return "1 " + std::to_string(3 + digits.size()) + " 1 3";
}

TEST(Concurrency, FreeWhileMatching) {
  constexpr int kFreers = 2;
  constexpr int kMatchers = 4;
  constexpr int kSharers = 2;
  constexpr auto kRun = std::chrono::seconds(2);
  Published published;
  std::atomic<bool> stop{false};
  std::vector<Worker> workers(kFreers + kMatchers + kSharers);
  std::atomic<long> matched{0}, refused{0}, freed{0}, shared_rounds{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kFreers; ++t) {
    threads.emplace_back([&, t] {
      Worker& w = workers[t];
      for (long i = 0; !stop.load(std::memory_order_relaxed); ++i) {
        // Distinct texts: each free releases the object, not just a key.
        std::string digits = std::to_string(t) + "0" + std::to_string(i);
        Compiled c;
        if (!compile("/(x+)" + digits + "/", c)) {
          w.fail("compile " + digits);
          continue;
        }
        publish(published, c.handle, digits);
        pattern::Target held = c.target;  // taken before the free
        if (!pattern::free_handle(c.handle)) w.fail("free " + c.handle);
        if (pattern::free_handle(c.handle)) w.fail("freed twice " + c.handle);
        pattern::Target after;
        if (pattern::parse_handle(c.handle, after)) w.fail("freed handle still names something " + c.handle);
        w.expect("held target after the free", match(held, "axx" + digits), expected_pairs(digits));
        freed.fetch_add(1, std::memory_order_relaxed);
      }
    });
  }
  for (int t = 0; t < kMatchers; ++t) {
    threads.emplace_back([&, t] {
      Worker& w = workers[kFreers + t];
      std::string handle, digits;
      while (!stop.load(std::memory_order_relaxed)) {
        read_published(published, handle, digits);
        if (handle.empty()) continue;
        pattern::Target target;
        if (!pattern::parse_handle(handle, target)) {
          refused.fetch_add(1, std::memory_order_relaxed);
          continue;
        }
        w.expect("match " + handle, match(target, "axx" + digits), expected_pairs(digits));
        matched.fetch_add(1, std::memory_order_relaxed);
      }
    });
  }
  for (int t = 0; t < kSharers; ++t) {
    threads.emplace_back([&, t] {
      Worker& w = workers[kFreers + kMatchers + t];
      while (!stop.load(std::memory_order_relaxed)) {
        Compiled c;
        if (!compile("/shared(y)/", c)) {
          w.fail("compile /shared(y)/");
          continue;
        }
        w.expect("match /shared(y)/", match(c.target, "sharedy"), "0 7 6 7");
        c.target.reset();
        if (!pattern::free_handle(c.handle)) w.fail("free " + c.handle);
        shared_rounds.fetch_add(1, std::memory_order_relaxed);
      }
    });
  }
  std::this_thread::sleep_for(kRun);
  stop = true;
  for (std::thread& t : threads) t.join();
  for (std::size_t t = 0; t < workers.size(); ++t) {
    for (const std::string& f : workers[t].failures) ADD_FAILURE() << "thread " << t << ": " << f;
  }
  // Both outcomes must have happened for the race to have been run.
  EXPECT_GT(matched.load(), 0);
  EXPECT_GT(refused.load(), 0);
  EXPECT_GT(freed.load(), kFreers);
  EXPECT_GT(shared_rounds.load(), kSharers);
}

// The handlers' side of the same race: PCREExec with a handle that
// PCREFree releases on another thread answers "0" or "5", nothing else.
TEST(Concurrency, FreeThroughHandlersWhileExecuting) {
  constexpr auto kRun = std::chrono::seconds(1);
  std::atomic<bool> stop{false};
  std::atomic<unsigned> current{0};  // key of the library's current handle
  std::atomic<long> answers[2] = {};
  std::vector<std::string> failures;
  std::mutex failures_mutex;
  auto fail = [&](const std::string& what) {
    std::lock_guard<std::mutex> lock(failures_mutex);
    if (failures.size() < kFailuresKept) failures.push_back(what);
  };
  std::thread freer([&] {
    // The only thread that compiles in the library meanwhile, so the keys
    // its compilations get follow one another.  Probed once: a freed key
    // reads as never issued.
    unsigned key = next_key();
    for (long i = 0; !stop.load(std::memory_order_relaxed); ++i, ++key) {
      if (call(PCRECompile, {"RE", "/(x+)f" + std::to_string(i) + "/"}) != "0") fail("compile");
      current.store(key);
      std::string handle = handle_text(key, 0);
      if (call(PCREFree, {handle}) != "0") fail("free " + handle);
      if (call(PCREFree, {handle}) != "5") fail("freed twice " + handle);
    }
  });
  std::vector<std::thread> execs;
  for (int t = 0; t < 4; ++t) {
    execs.emplace_back([&] {
      while (!stop.load(std::memory_order_relaxed)) {
        unsigned key = current.load();
        if (key == 0) continue;
        std::string rc = call(PCREExec, {"M", handle_text(key, 0), "axx"});
        if (rc == "-1") {
          answers[0].fetch_add(1);  // matched nothing: the subject lacks the digits
        } else if (rc == "5") {
          answers[1].fetch_add(1);
        } else {
          fail("PCREExec gave " + rc);
        }
      }
    });
  }
  std::this_thread::sleep_for(kRun);
  stop = true;
  freer.join();
  for (std::thread& t : execs) t.join();
  for (const std::string& f : failures) ADD_FAILURE() << f;
  EXPECT_GT(answers[0].load() + answers[1].load(), 0);
}

}  // namespace
