// PCREExecAll, PCRESubst and PCRESplit against Perl: a pattern built from
// the input by a small grammar whose constructs Perl and PCRE read alike,
// a short subject and a replacement, matched by the package's handlers
// (their stems and variables read from the project's own SAA host,
// tests/host/saa_host.cpp, linked in as the interpreter) and by one perl
// process that lives as long as the fuzzer's, fed through pipes.
//
// Perl gives its //g matches (the positions of the match and of every
// group up to the last one set, as @- and @+ say) and its s///g with the
// same replacement; the expected pieces of PCRESplit are cut from Perl's
// matches by the function's documented rules.  A difference is a finding
// unless the pattern falls in one of the classes of library semantics
// fuzz/README.md lists, each recognised by the generator, which knows the
// pattern's structure:
//
// - a group that can match the empty string, repeated with a bound
//   ({m,n}, ?, or a lazy quantifier): Perl and PCRE end an iteration that
//   matched empty otherwise, /(?:()|a){1,2}?b/ on "ab" leaving group 1
//   unset in Perl, at 0..0 in PCRE;
// - a capturing group inside a repeated group: Perl resets the captures of
//   an iteration that a later one leaves out, PCRE keeps them,
//   /^(a(b)?)+$/ on "aba" leaving group 2 unset in Perl, "b" in PCRE;
// - a positive lookahead that can match the empty string: Perl 5.36 takes
//   the start-up facts of the pattern from inside it, as PCRE 8.39 and
//   PCRE2 10.42 did before the package routed around them, so that
//   /(?=a?)./ misses "b" in Perl (a fault of Perl's, which the package's
//   answer does not share);
// - in the PCRE 8 build, a group that can match the empty string repeated
//   possessively: PCRE 8.39's interpreter backtracks into it (the library
//   fault possessive-optional-group-interpreter);
// - in the PCRE2 build, a capturing group repeated possessively or inside
//   such a group: PCRE2 undoes what it captured in a repetition that then
//   failed, where Perl and PCRE keep it (README, "What changes with the
//   PCRE2 backend"); only the captures are excused, the matches' own
//   positions are still compared;
// - a capturing group inside an atomic group: Perl keeps what an
//   alternative of the atomic group captured before it failed,
//   /.*?(?>(.?)^|)/m on "bb" giving the match 0..1 group 1 at 1..1, where
//   both libraries leave it unset; only the captures are excused;
// - a capturing group inside a positive lookahead (no capture is written
//   in a negative one): Perl keeps what the lookahead captured when the
//   match backtracks past it, /.*?(?=(b(x?)|[^a])[ab])/ with //g keeping
//   group 2 of the empty match before in the next one; again only the
//   captures are excused, unless a back reference refers to such a group:
//   it then matches what Perl kept, and the whole answer is excused (so
//   too for a group inside an atomic group, below).
//
// A side that refuses the pattern proves nothing and the input is passed;
// so does one that gives up: a library limit, or perl taking longer than
// two seconds (it is then killed and started again).
//
// Input: byte 0 compile letters (bit 0 i, bit 1 m, bit 2 s, bit 3 8),
// byte 1 the replacement's tokens (their count and choice), then the bytes
// that drive the grammar; the subject is taken from the bytes after a byte
// FF, mapped onto a small alphabet, under the letter 8 one with characters
// of two and three bytes and capitals, so that i folds beyond ASCII.
//
// Under 8 Perl is given the letter a as well: the package's \d \w \s \b
// are ASCII (no UCP), Perl's would be Unicode's, a difference the README
// states.
#include <signal.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/backend_classes.h"
#include "fuzz/harness.h"
#include "tests/host/saa_host.h"


namespace {

constexpr std::size_t kMaxSubject = 12;
constexpr std::size_t kMaxAtoms = 16;
constexpr int kMaxDepth = 3;
constexpr unsigned kMaxAlternatives = 4;
constexpr unsigned long kWorkSteps = 2000000;
constexpr char kSubjectAlphabet[] = {'a', 'b', 'c', 'a', 'b', '1', ' ', '\n'};
// é É ā Ā €, a and A, b, x and - (which some UTF-8 classes name).
constexpr const char* kUtf8Alphabet[] = {"a", "A", "b", "1", " ", "\n", "\xC3\xA9", "\xC3\x89",
                                         "\xC4\x81", "\xC4\x80", "\xE2\x82\xAC", "x", "-", "c"};

// What the generator knows of the pattern it wrote.
struct Built {
  std::string text;
  bool empty_bounded_repeat = false;  // a group that can be empty, repeated with a bound or lazily
  bool capture_in_repeat = false;     // a capturing group inside a repeated group
  bool empty_lookahead = false;       // a positive lookahead that can match the empty string
  bool empty_possessive = false;      // a group that can match the empty string, repeated possessively
  bool capture_in_possessive = false; // a capturing group repeated possessively, or inside such a group
  bool capture_in_lookahead = false;  // a capturing group inside a positive lookahead
  bool reference_into_lookahead = false;  // a back reference to a group inside a lookaround or an atomic group
  bool capture_in_atomic = false;     // a capturing group inside an atomic group
  unsigned groups = 0;                // capturing groups
};

class Grammar {
 public:
  Grammar(const std::uint8_t* data, std::size_t size, bool utf) : data_(data), size_(size), utf_(utf) {}

  Built build() {
    alternation(0, Place{});
    built_.groups = opened_groups_;
    return built_;
  }

 private:
  unsigned next() { return at_ < size_ ? data_[at_++] : 0; }
  bool more() const { return at_ < size_ && atoms_ < kMaxAtoms; }

  // Where an item stands: inside a repeated group, inside one repeated
  // possessively, inside a lookaround (no \K there: PCRE2 refuses it by
  // default and the start it sets would be outside the match; nor in a
  // repeated group, see below).
  struct Place {
    bool in_repeat = false;
    bool in_possessive = false;
    bool in_lookaround = false;
    bool in_atomic = false;
  };

  // Writes an alternation of at most kMaxAlternatives; gives whether it
  // can match the empty string.  Without the bound, empty alternatives
  // cost no atom: /(?<g1>(?<g2>é{0,2}|||...){0,2}){0,2}/ with 36 of them
  // took the library seconds per call (fuzz/corpus/perl/slow-empty-alternatives).
  bool alternation(int depth, Place place) {
    bool nullable = sequence(depth, place);
    for (unsigned alternatives = 1; alternatives < kMaxAlternatives && more() && next() % 5 == 0; ++alternatives) {
      built_.text += '|';
      nullable = sequence(depth, place) || nullable;
    }
    return nullable;
  }

  bool sequence(int depth, Place place) {
    bool nullable = true;
    unsigned length = more() ? next() % 4 : 0;
    for (unsigned i = 0; i < length && more(); ++i) nullable = item(depth, place) && nullable;
    return nullable;
  }

  // The quantifiers, by number: 1 to 8 and 10 to 14 repeat (10 to 14
  // possessively), 9 and 15 are none.
  static bool repeats(unsigned q) { return q != 0 && q != 9 && q != 15; }
  static bool possessive(unsigned q) { return q >= 10 && q <= 14; }
  // A repeat with a bound or a lazy one (the possessive forms as their
  // greedy ones): where Perl and PCRE end an empty iteration otherwise.
  static bool bounded_or_lazy(unsigned q) { return (q >= 3 && q <= 8) || q == 12 || q == 13 || q == 14; }
  static bool may_be_empty(unsigned q) { return q == 1 || q == 3 || q == 4 || q == 7 || q == 10 || q == 12 || q == 13; }

  // One atom or group with at most one quantifier; gives whether it can
  // match the empty string.
  bool item(int depth, Place place) {
    ++atoms_;
    unsigned choice = next() % 30;
    bool nullable = false;
    bool group = false;
    bool capturing = false;
    bool quantifiable = true;
    unsigned group_quantifier = 0;
    switch (choice) {
      case 0: case 1: case 2: built_.text += "abc"[choice]; break;
      case 3: built_.text += '.'; break;
      case 4: built_.text += "[ab]"; break;
      case 5: built_.text += "[^a]"; break;
      case 6: built_.text += "\\d"; break;
      case 7: built_.text += "\\w"; break;
      case 8: built_.text += "\\s"; break;
      case 9: built_.text += '1'; break;
      case 10: built_.text += ' '; break;
      case 11: built_.text += "\\b"; nullable = true; quantifiable = false; break;
      case 12: built_.text += '^'; nullable = true; quantifiable = false; break;
      case 13: built_.text += '$'; nullable = true; quantifiable = false; break;
      case 14: built_.text += "(?<=a)"; nullable = true; quantifiable = false; break;
      case 15: built_.text += "(?<!b)"; nullable = true; quantifiable = false; break;
      case 16:
        if (!closed_numbers_.empty()) {
          // Only to a group closed before: a reference inside its own
          // group is a documented difference of PCRE 8 (README).  Groups
          // are numbered as they open, so the closed ones are kept by
          // number: with (((a)b)\1 open, \1 would be inside group 1.  A
          // named group is also referred to by its name.
          unsigned number = closed_numbers_[next() % closed_numbers_.size()];
          bool named = std::find(named_numbers_.begin(), named_numbers_.end(), number) != named_numbers_.end();
          if (std::find(lookaround_numbers_.begin(), lookaround_numbers_.end(), number) != lookaround_numbers_.end()) {
            built_.reference_into_lookahead = true;
          }
          built_.text += named && next() % 2 == 0 ? "\\k<g" + std::to_string(number) + ">"
                                                   : "\\" + std::to_string(number);
          nullable = true;  // an unset or empty group
          break;
        }
        [[fallthrough]];
      case 17: {
        static const char* const kLookbehinds[] = {"(?<=\\d)", "(?<![ab])", "(?<=a|bc)", "(?<!\\s)", "(?<=^|b)"};
        built_.text += kLookbehinds[next() % 5];
        nullable = true;
        quantifiable = false;
        break;
      }
      case 18: built_.text += "\\R"; break;
      case 19:
        // Not in a repeated group: Perl keeps the start a \K set in an
        // iteration that the match then gave back, or in an empty one
        // (/((?:x*\K)*+[^a]*){0,2}$/ on "ccc" starts at 3 in Perl, at 0 in
        // PCRE), a difference of the engines outside the libraries' faults.
        // Nor in an atomic group, for the same reason: Perl keeps the start
        // a \K set in an alternative of it that then failed
        // (/.*?(?>(.*?(?>\K))(?<=a|bc)|)/ on "aabab").
        if (!place.in_lookaround && !place.in_repeat && !place.in_atomic) {
          built_.text += "\\K";
          nullable = true;
          quantifiable = false;
          break;
        }
        built_.text += 'b';
        break;
      case 20: case 21:
        if (utf_) {
          // é É ā Ā, classes of them, of characters above U+00FF and of
          // their negation.
          static const char* const kWide[] = {"\xC3\xA9", "\xC3\x89", "\xC4\x81", "\xC4\x80", "[a\xC3\xA9]",
                                              "[^\xC4\x80]", "\\x{100}", "[\\x{100}-\\x{17f}]",
                                              "[^\\x{100}\\x{3ff}]", "[w-]"};
          built_.text += kWide[next() % 10];
          break;
        }
        built_.text += choice == 20 ? "[^b]" : "[ac]";
        break;
      default: {
        if (depth >= kMaxDepth) {
          built_.text += 'a';
          break;
        }
        // Capturing (two in seven), (?:, (?=, (?!, (?>, named (?<gN>.
        unsigned kind = next() % 7;
        // No capture inside a negative assertion: what Perl keeps of one
        // there is a difference the README lists between the backends,
        // and outside this target's classes.
        if ((kind <= 1 || kind == 6) && negative_ > 0) kind = 2;
        group = true;
        capturing = kind <= 1 || kind == 6;
        bool lookaround = kind == 3 || kind == 4;
        if (lookaround) quantifiable = false, nullable = true;
        unsigned number = capturing ? ++opened_groups_ : 0;
        static const char* const kOpen[] = {"(", "(", "(?:", "(?=", "(?!", "(?>"};
        built_.text += kind == 6 ? "(?<g" + std::to_string(number) + ">" : std::string(kOpen[kind]);
        if (kind == 6) named_numbers_.push_back(number);
        // The quantifier this group gets is read first, so that the groups
        // inside know whether they sit in a repeated one.
        group_quantifier = quantifiable && more() ? next() % 16 : 0;
        bool quantified_here = repeats(group_quantifier);
        bool possessive_here = possessive(group_quantifier);
        if (capturing && place.in_repeat) built_.capture_in_repeat = true;
        if (capturing && (place.in_possessive || possessive_here)) built_.capture_in_possessive = true;
        if (capturing && place.in_lookaround) built_.capture_in_lookahead = true;
        if (capturing && place.in_atomic) built_.capture_in_atomic = true;
        // Groups whose captures Perl may keep from a path it gave up: a
        // back reference to one may then match what PCRE's does not.
        if (capturing && (place.in_lookaround || lookaround || place.in_atomic)) lookaround_numbers_.push_back(number);
        if (kind == 4) ++negative_;
        Place inside{place.in_repeat || quantified_here, place.in_possessive || possessive_here,
                     place.in_lookaround || lookaround, place.in_atomic || kind == 5};
        bool inner = alternation(depth + 1, inside);
        // An atomic group often ends with an empty alternative.
        if (kind == 5 && more() && next() % 3 == 0) {
          built_.text += '|';
          inner = true;
        }
        if (kind == 4) --negative_;
        if (!lookaround) nullable = inner;
        if (kind == 3 && inner) built_.empty_lookahead = true;
        built_.text += ')';
        if (capturing) closed_numbers_.push_back(number);
        break;
      }
    }
    if (!quantifiable) return nullable;
    unsigned quantifier = group ? group_quantifier : more() ? next() % 16 : 0;
    static const char* const kQuantifiers[] = {"",   "*",  "+",  "?",     "{0,2}",  "{1,3}", "{2}", "*?",
                                               "+?", "",   "*+", "++",    "?+",     "{0,2}+", "{1,3}+", ""};
    built_.text += kQuantifiers[quantifier];
    if (group && nullable && bounded_or_lazy(quantifier)) built_.empty_bounded_repeat = true;
    if (group && nullable && possessive(quantifier)) built_.empty_possessive = true;
    if (may_be_empty(quantifier)) nullable = true;
    return nullable;
  }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
  std::size_t atoms_ = 0;
  unsigned opened_groups_ = 0;
  bool utf_;
  std::vector<unsigned> closed_numbers_;  // numbers of the capturing groups closed so far
  std::vector<unsigned> named_numbers_;   // numbers of the named ones
  std::vector<unsigned> lookaround_numbers_;  // numbers of those inside a lookaround or an atomic group
  int negative_ = 0;  // negative assertions open
  Built built_;
};

// The perl process and its pipes, started at the first input.  Read and
// written with read and write, again after EINTR: libFuzzer's timer
// interrupts a blocked call every second.
struct Perl {
  pid_t pid = -1;
  int to = -1;
  int from = -1;
  std::string pending;  // read beyond the last answer line
};

// Reads requests "FLAGS PATTERN SUBJECT REPLACEMENT" (the texts in hex,
// "-" for an empty one) and answers one line: "E" when Perl refuses the
// pattern, else the matches ("n s e s e ..." per match, -1 for an unset
// group, separated by ";") then "|" and the substitution in hex.
constexpr char kPerlScript[] = R"PERL(
use strict; no warnings; $| = 1;
sub unhex { my $t = shift; return '' if $t eq '-'; return pack('H*', $t); }
while (my $line = <STDIN>) {
  chomp $line;
  my ($flags, $p, $s, $r) = split / /, $line;
  $p = unhex($p); $s = unhex($s); $r = unhex($r);
  $flags = '' if $flags eq '-';
  # The letter 8: pattern and subject are UTF-8 text, the offsets bytes.
  my $utf = ($flags =~ s/8//g);
  if ($utf) { utf8::decode($p); utf8::decode($s); utf8::upgrade($s); $flags .= 'a'; }
  my $re = eval { $flags eq '' ? qr/$p/ : qr/(?$flags)$p/ };
  if (!defined $re) { print "E\n"; next; }
  my $answer = eval { answer($re, $s, $r, $utf) };
  print defined $answer ? $answer : "E", "\n";
}
sub answer {
  my ($re, $s, $r, $utf) = @_;
  # The byte offset of each character offset.
  my @byte = (0);
  for my $i (1 .. length $s) {
    my $c = substr($s, $i - 1, 1);
    utf8::encode($c) if $utf;
    push @byte, $byte[-1] + length $c;
  }
  my @matches;
  while ($s =~ /$re/g) {
    my @pairs;
    for my $g (0 .. $#-) {
      push @pairs, defined $-[$g] ? ($byte[$-[$g]], $byte[$+[$g]]) : (-1, -1);
    }
    push @matches, join(' ', scalar(@pairs) / 2, @pairs);
  }
  # The replacement's tokens: "L" and literal text, or "G" and a group
  # number; read before matching, since a match inside the callback would
  # change @- and @+.
  my @tokens = map { [substr($_, 0, 1), substr($_, 1)] } grep { length } split /\x00/, $r;
  my $t = $s;
  $t =~ s/$re/join('', map { $_->[0] eq 'L' ? $_->[1] : defined $-[$_->[1]] ? substr($s, $-[$_->[1]], $+[$_->[1]] - $-[$_->[1]]) : '' } @tokens)/ge;
  utf8::encode($t) if $utf;
  return join(';', @matches) . '|' . unpack('H*', $t);
}
)PERL";

Perl& perl_state() {
  static Perl p;
  return p;
}

// Starts perl when none runs.  fork and exec rather than posix_spawn, so
// that the child asks to be killed when the fuzzer ends, however it ends.
void start_perl() {
  Perl& p = perl_state();
  if (p.pid >= 0) return;
  int in[2];
  int out[2];
  if (pipe(in) != 0) return;
  if (pipe(out) != 0) {
    close(in[0]);
    close(in[1]);
    return;
  }
  signal(SIGPIPE, SIG_IGN);
  pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    dup2(in[0], 0);
    dup2(out[1], 1);
    close(in[0]);
    close(in[1]);
    close(out[0]);
    close(out[1]);
    execlp("perl", "perl", "-e", kPerlScript, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  if (pid < 0) {
    close(in[1]);
    close(out[0]);
    return;
  }
  p.pid = pid;
  p.to = in[1];
  p.from = out[0];
  p.pending.clear();
}

void stop_perl() {
  Perl& p = perl_state();
  if (p.pid < 0) return;
  kill(p.pid, SIGKILL);
  waitpid(p.pid, nullptr, 0);
  close(p.to);
  close(p.from);
  p.pid = -1;
}

std::string hex(std::string_view text) {
  if (text.empty()) return "-";
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (char c : text) {
    out += kDigits[static_cast<unsigned char>(c) >> 4];
    out += kDigits[static_cast<unsigned char>(c) & 15];
  }
  return out;
}

std::string unhex(std::string_view text) {
  std::string out;
  auto value = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    out += static_cast<char>(value(text[i]) * 16 + value(text[i + 1]));
  }
  return out;
}

// Perl's answer line; "T" when it took longer than kPerlSeconds (its
// backtracking, unlike PCRE's, has no limit: nested lazy repeats can take
// minutes), after which perl is killed and started again; "" when the
// process is gone.
constexpr int kPerlMilliseconds = 2000;

std::string ask_perl(const std::string& request) {
  start_perl();
  Perl& p = perl_state();
  if (p.pid < 0) return "";
  for (std::size_t written = 0; written < request.size();) {
    ssize_t n = write(p.to, request.data() + written, request.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return "";
    written += static_cast<std::size_t>(n);
  }
  for (;;) {
    std::size_t end = p.pending.find('\n');
    if (end != std::string::npos) {
      std::string line = p.pending.substr(0, end);
      p.pending.erase(0, end + 1);
      return line;
    }
    pollfd ready{p.from, POLLIN, 0};
    int polled = poll(&ready, 1, kPerlMilliseconds);
    if (polled < 0 && errno == EINTR) continue;
    if (polled == 0) {
      stop_perl();
      return "T";
    }
    char buffer[4096];
    ssize_t n = read(p.from, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return "";
    p.pending.append(buffer, static_cast<std::size_t>(n));
  }
}

std::string variable(const std::string& name) { return saa_host::variable(name).value_or("(unset)"); }

// PCREExecAll's answer: its value, PCRELastError()'s first word and every
// element of the stem.
std::string all_matches(const std::string& handle, const std::string& subject) {
  saa_host::drop_variables();
  fuzz::Outcome all = fuzz::call(PCREExecAll, {{"M"}, {handle}, {subject}});
  fuzz::Outcome why = fuzz::call(PCRELastError, {});
  std::string text = all.result + " " + why.result.substr(0, why.result.find(' '));
  if (all.result != "0") return text;
  unsigned long count = std::stoul(variable("M.0"));
  for (unsigned long i = 1; i <= count; ++i) {
    std::string prefix = "M." + std::to_string(i) + ".";
    unsigned long values = std::stoul(variable(prefix + "0"));
    for (unsigned long j = 1; j <= values; ++j) text += " " + variable(prefix + std::to_string(j));
    text += ";";
  }
  return text;
}

// FUZZ_WORK_COMPARE set: PCREExecAll at the default bound and without it
// (WORK 0), and a line on standard error: "work-compare same", "differs"
// where the unbounded call took under a second, "slow" where it took
// longer, with the two answers' first words.  A count of the bound's
// effect on short subjects, not a check: fuzz/README.md says how it is run.
void compare_without_bound(const std::string& handle, const std::string& subject, const std::string& shown) {
  std::string bounded = all_matches(handle, subject);
  fuzz::call(PCRELimit, {{"WORK"}, {"0"}});
  auto began = std::chrono::steady_clock::now();
  std::string unbounded = all_matches(handle, subject);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  fuzz::call(PCRELimit, {{"WORK"}, {"DEFAULT"}});
  const char* verdict = seconds >= 1.0 ? "slow" : bounded == unbounded ? "same" : "differs";
  std::fprintf(stderr, "work-compare %s [%s] [%s] %.3f %s\n", verdict, bounded.substr(0, bounded.find(' ', 3)).c_str(),
               unbounded.substr(0, unbounded.find(' ', 3)).c_str(), seconds, shown.c_str());
  saa_host::drop_variables();
}

// The matches of "n s e s e ...;..." with only their own start and end.
std::string extents(const std::string& matches) {
  std::string out;
  std::size_t at = 0;
  while (at < matches.size()) {
    std::size_t end = matches.find(';', at);
    if (end == std::string::npos) end = matches.size();
    unsigned long pairs = 0;
    long begin = 0;
    long finish = 0;
    std::sscanf(matches.c_str() + at, "%lu %ld %ld", &pairs, &begin, &finish);
    out += std::to_string(begin) + " " + std::to_string(finish) + ";";
    at = end + 1;
  }
  return out;
}

[[noreturn]] void differ(const char* what, const Built& built, const std::string& flags, const std::string& subject,
                         const std::string& ours, const std::string& perls) {
  std::fprintf(stderr, "perl: %s differ for /%s/%s on \"%s\"\n  package: %s\n  perl:    %s\n", what,
               built.text.c_str(), flags.c_str(), subject.c_str(), ours.c_str(), perls.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  unsigned letters = data[0];
  unsigned tokens = data[1] % 6;
  std::size_t split_at = 2;
  while (split_at < size && data[split_at] != 0xFF) ++split_at;
  bool utf = (letters & 8) != 0;
  Built built = Grammar(data + 2, split_at - 2, utf).build();
  std::string subject;
  for (std::size_t i = split_at + 1; i < size && subject.size() < kMaxSubject; ++i) {
    if (utf) {
      subject += kUtf8Alphabet[data[i] % (sizeof kUtf8Alphabet / sizeof kUtf8Alphabet[0])];
    } else {
      subject += kSubjectAlphabet[data[i] % sizeof kSubjectAlphabet];
    }
  }
  std::string flags;
  if (letters & 1) flags += 'i';
  if (letters & 2) flags += 'm';
  if (letters & 4) flags += 's';
  if (utf) flags += '8';
  // The replacement: literal x and -, $$, the whole match, and groups 1
  // and 2 where the pattern has them (a reference to a group it lacks is
  // refused with "8").
  static const char* const kTokens[] = {"x", "$0", "$1", "$2", "-", "$$"};
  static const char* const kPerlTokens[] = {"Lx", "G0", "G1", "G2", "L-", "L$"};
  std::string replacement;
  std::string perl_tokens;
  for (unsigned i = 0; i < tokens; ++i) {
    unsigned token = (data[1] / 6 + 5 * i) % 6;
    if ((token == 2 && built.groups < 1) || (token == 3 && built.groups < 2)) token = 0;
    replacement += kTokens[token];
    perl_tokens += kPerlTokens[token];
    perl_tokens += '\0';
  }
  std::string request = (flags.empty() ? std::string("-") : flags) + " " + hex(built.text) + " " + hex(subject) +
                        " " + hex(perl_tokens) + "\n";
  // FUZZ_PERL_SHOW=1 shows every pattern, to find one that perl is slow on.
  if (std::getenv("FUZZ_PERL_SHOW") != nullptr) {
    std::fprintf(stderr, "request: /%s/%s on %s\n", built.text.c_str(), flags.c_str(), hex(subject).c_str());
  }
  std::string perls = ask_perl(request);
  FUZZ_CHECK(!perls.empty());  // the perl process ended
  if (perls == "E" || perls == "T") return 0;

  // A smaller bound on each call's work than the package's default of
  // 40,000,000 steps: three calls per input at the default took this
  // target, built with its sanitizers, past libFuzzer's 10 s timeout on
  // nested lazy repeats of empty alternatives.  A call that reaches it
  // proves nothing, as one that reaches another library limit.
  // FUZZ_WORK_COMPARE set: the default bound instead, and PCREExecAll
  // made again without it (compare_without_bound).
  static const bool compare = std::getenv("FUZZ_WORK_COMPARE") != nullptr;
  static const bool limited =
      fuzz::call(PCRELimit, {{"WORK"}, {compare ? std::string("DEFAULT") : std::to_string(kWorkSteps)}}).code == 0;
  FUZZ_CHECK(limited);

  saa_host::drop_variables();
  std::string handle_name = "H";
  fuzz::Outcome compiled = fuzz::call(PCRECompile, {{handle_name}, {"/" + built.text + "/" + flags}});
  if (compiled.result != "0") return 0;
  std::string handle = variable("H");
  // Released at every return: thousands of patterns a second would
  // otherwise stay compiled for the life of the process.
  struct Release {
    std::string handle;
    ~Release() { fuzz::call(PCREFree, {{handle}}); }
  } release{handle};

  if (compare) compare_without_bound(handle, subject, "/" + built.text + "/" + flags + " on " + hex(subject));

  // PCREExecAll: "n s e ...;..." in Perl's zero-based offsets.
  fuzz::Outcome all = fuzz::call(PCREExecAll, {{"M"}, {handle}, {subject}});
  std::string ours;
  if (all.result == "0" || all.result == "-1") {
    unsigned long count = std::stoul(variable("M.0"));
    for (unsigned long i = 1; i <= count; ++i) {
      std::string prefix = "M." + std::to_string(i) + ".";
      unsigned long values = std::stoul(variable(prefix + "0"));
      if (i > 1) ours += ';';
      ours += std::to_string(values / 2);
      for (unsigned long j = 1; j <= values; ++j) {
        long position = std::stol(variable(prefix + std::to_string(j)));
        ours += " " + std::to_string(position - 1);
      }
    }
  } else {
    return 0;  // a limit: proves nothing
  }
  std::string perl_matches = perls.substr(0, perls.find('|'));
  std::string perl_subst = unhex(perls.substr(perls.find('|') + 1));
  // What Perl kept from a lookahead it backtracked past is what a back
  // reference to it then matches: the matches themselves may differ.
  bool excused = built.empty_bounded_repeat || built.capture_in_repeat || built.empty_lookahead ||
                 built.reference_into_lookahead;
#if defined(TOLMABIN_FUZZ_PCRE1)
  excused = excused || built.empty_possessive;
  // The library fault lookahead-anchors, which no option undoes: under s
  // PCRE 8.39 takes a pattern that begins with a lookahead of .* as
  // anchored, /(?=.*?a)a/s finding nothing in "ba".
  excused = excused || (flags.find('s') != std::string::npos &&
                        pattern::faults::has_mark(pattern::read_pattern(built.text, 0),
                                                  fuzz::classes::mark_of("lookahead-anchors")));
  bool captures_excused = built.capture_in_lookahead || built.capture_in_atomic;
#else
  bool captures_excused = built.capture_in_possessive || built.capture_in_lookahead || built.capture_in_atomic;
#endif
  if (ours != perl_matches) {
    if (excused) return 0;
    if (!captures_excused || extents(ours) != extents(perl_matches)) {
      differ("matches", built, flags, subject, ours, perl_matches);
    }
  }

  // PCRESubst with the same replacement; where only the captures are
  // excused, a replacement with no group but $0 is still compared.
  std::string out_name = "OUT";
  fuzz::Outcome subst = fuzz::call(PCRESubst, {{out_name}, {handle}, {subject}, {replacement}});
  FUZZ_CHECK(subst.result == "0" || subst.result == "-1");
  std::string substituted = variable("OUT");
  bool refers_to_groups = replacement.find("$1") != std::string::npos || replacement.find("$2") != std::string::npos;
  if (substituted != perl_subst && !excused && !(captures_excused && refers_to_groups)) {
    differ("substitutions", built, flags, subject, substituted, perl_subst);
  }

  // PCRESplit: the pieces between Perl's matches.
  std::vector<std::string> expected;
  std::size_t from = 0;
  std::size_t at = 0;
  while (at < perl_matches.size()) {
    std::size_t end = perl_matches.find(';', at);
    if (end == std::string::npos) end = perl_matches.size();
    unsigned long pairs = 0;
    long begin = 0;
    long finish = 0;
    std::sscanf(perl_matches.c_str() + at, "%lu %ld %ld", &pairs, &begin, &finish);
    expected.push_back(subject.substr(from, static_cast<std::size_t>(begin) - from));
    from = static_cast<std::size_t>(finish);
    at = end + 1;
  }
  expected.push_back(subject.substr(from));
  fuzz::Outcome split = fuzz::call(PCRESplit, {{"P"}, {handle}, {subject}});
  FUZZ_CHECK(split.result == "0");
  std::string got = variable("P.0");
  std::string want = std::to_string(expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    got += "|" + variable("P." + std::to_string(i + 1));
    want += "|" + expected[i];
  }
  if (got != want) differ("pieces", built, flags, subject, got, want);
  return 0;
}
