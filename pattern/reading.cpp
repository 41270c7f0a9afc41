#include "pattern/reading.h"

#include <cstddef>
#include <vector>

#include "pattern/options.h"

namespace pattern {
namespace {

// Where a # comment under x ends depends on the pattern's newline
// convention, which (*CR) and the like at its start may change; the pattern
// is read once for each convention and the marks of all readings are kept,
// so that one of them is the library's own reading.
enum class Newline { kLf, kCr, kCrLf, kAnyCrLf, kAny };
constexpr Newline kNewlines[] = {Newline::kLf, Newline::kCr, Newline::kCrLf, Newline::kAnyCrLf, Newline::kAny};

enum class GroupKind { kCapture, kLookaround, kOther };

struct Frame {
  bool extended;  // x as it was before the group opened, restored at its close
  GroupKind kind;
  unsigned number;  // of a capturing group
  bool dot_star;    // holds . or \N repeated from zero without bound
  std::uint64_t weight;  // the largest nested weight of what the group holds so far
};

std::uint64_t times(std::uint64_t a, std::uint64_t b) {
  return b != 0 && a > kMostWeight / b ? kMostWeight : a * b;
}

class Reader {
 public:
  Reader(std::string_view text, bool extended, Newline newline)
      : text_(text), extended_(extended), newline_(newline) {}

  PatternReading read() {
    while (at_ < text_.size()) item();
    // Groups left open count as closed, as far as weights go.
    while (!frames_.empty()) {
      std::uint64_t inner = frames_.back().weight;
      frames_.pop_back();
      weigh(inner);
    }
    return marks_;
  }

 private:
  char peek(std::size_t ahead = 0) const {
    return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0';
  }
  bool starts(std::size_t from, std::string_view what) const { return text_.substr(from, what.size()) == what; }

  // Length of the newline at `from`, 0 when there is none.
  std::size_t newline_at(std::size_t from) const {
    char c = from < text_.size() ? text_[from] : '\0';
    switch (newline_) {
      case Newline::kLf: return c == '\n' ? 1 : 0;
      case Newline::kCr: return c == '\r' ? 1 : 0;
      case Newline::kCrLf: return starts(from, "\r\n") ? 2 : 0;
      case Newline::kAnyCrLf: return c == '\r' || c == '\n' ? 1 : 0;
      case Newline::kAny:
        if (c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == '\x85') return 1;
        if (starts(from, "\xC2\x85")) return 2;
        if (starts(from, "\xE2\x80\xA8") || starts(from, "\xE2\x80\xA9")) return 3;
        return 0;
    }
    return 0;
  }

  // Length of white space that x skips at `from`, 0 when there is none.
  // Generous (the locale's tables, PCRE2's Unicode pattern white space):
  // skipping a literal byte only ever adds a mark.
  std::size_t space_at(std::size_t from) const {
    char c = from < text_.size() ? text_[from] : '\0';
    if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == '\x85' || c == '\xA0') {
      return 1;
    }
    if (starts(from, "\xC2\x85") || starts(from, "\xC2\xA0")) return 2;
    if (starts(from, "\xE2\x80\x8E") || starts(from, "\xE2\x80\x8F") || starts(from, "\xE2\x80\xA8") ||
        starts(from, "\xE2\x80\xA9")) {
      return 3;
    }
    return 0;
  }

  // Past what stands for nothing at `from`: white space and # comments
  // under x, \E, \Q\E and (?#...).
  std::size_t skip_nothing(std::size_t from) const {
    for (;;) {
      if (extended_ && space_at(from) > 0) {
        from += space_at(from);
      } else if (extended_ && from < text_.size() && text_[from] == '#') {
        while (from < text_.size() && newline_at(from) == 0) ++from;
        from += newline_at(from);
      } else if (starts(from, "\\E")) {
        from += 2;
      } else if (starts(from, "\\Q\\E")) {
        from += 4;
      } else if (starts(from, "(?#")) {
        std::size_t close = text_.find(')', from);
        from = close == std::string_view::npos ? text_.size() : close + 1;
      } else {
        return from;
      }
    }
  }

  // The end of a quantifier starting at `from`, or `from` when none does.
  std::size_t quantifier_end(std::size_t from) const {
    char c = from < text_.size() ? text_[from] : '\0';
    if (c == '*' || c == '+' || c == '?') return from + 1;
    if (c != '{') return from;
    std::size_t i = from + 1;
    std::size_t digits = 0;
    while (i < text_.size() && text_[i] >= '0' && text_[i] <= '9') ++i, ++digits;
    if (digits == 0) return from;
    if (i < text_.size() && text_[i] == ',') {
      ++i;
      while (i < text_.size() && text_[i] >= '0' && text_[i] <= '9') ++i;
    }
    return i < text_.size() && text_[i] == '}' ? i + 1 : from;
  }

  // The count of a counted repeat {n} {n,} {n,m} at `from` (m, or n
  // without m), 1 for any other quantifier or none.  Digits past the
  // library's own bound (65535) read as kMostWeight: the library refuses
  // such a count.
  std::uint64_t count_at(std::size_t from) const {
    // Read generously: {,m} and blanks inside the braces, which later
    // PCRE2 releases take, as well.
    if (from >= text_.size() || text_[from] != '{') return 1;
    std::uint64_t most = 0;
    bool number = false;
    bool comma = false;
    for (std::size_t i = from + 1; i < text_.size(); ++i) {
      char c = text_[i];
      if (c == '}') return number && most != 0 ? most : 1;
      if (c == ' ' || c == '\t') continue;
      if (c == ',' && !comma) {
        comma = true;
        continue;
      }
      if (c < '0' || c > '9') return 1;
      std::uint64_t value = 0;
      while (i < text_.size() && text_[i] >= '0' && text_[i] <= '9') {
        value = value > kMostWeight / 10 ? kMostWeight : value * 10 + static_cast<std::uint64_t>(text_[i] - '0');
        ++i;
      }
      --i;
      number = true;
      if (value > most) most = value;
    }
    return 1;
  }

  // A nested weight of something inside the innermost open group (or the
  // pattern).
  void weigh(std::uint64_t weight) {
    if (weight > marks_.nested_weight) marks_.nested_weight = weight;
    if (!frames_.empty() && weight > frames_.back().weight) frames_.back().weight = weight;
  }

  // After one item ending at at_: the count of what repeats it.
  void repeated_item() {
    if (at_ >= text_.size()) return;  // past a backslash that ends the pattern, too
    std::uint64_t count = count_at(skip_nothing(at_));
    if (count > marks_.item_weight) marks_.item_weight = count;
    weigh(count);
  }

  bool in_lookaround() const {
    for (const Frame& f : frames_) {
      if (f.kind == GroupKind::kLookaround) return true;
    }
    return false;
  }

  void open(GroupKind kind) {
    if (kind == GroupKind::kCapture && in_lookaround()) marks_.capture_in_lookaround = true;
    frames_.push_back(Frame{extended_, kind, kind == GroupKind::kCapture ? ++captures_ : 0, false, 1});
    if (frames_.size() > marks_.nesting) marks_.nesting = frames_.size();
  }

  // A back reference to group `number`, 0 when the reading cannot tell
  // which group (a name, a relative number, a branch reset before it).
  void refer(unsigned number) {
    marks_.back_reference = true;
    for (const Frame& f : frames_) {
      if (f.kind == GroupKind::kCapture && (number == 0 || branch_reset_ || f.number == number)) {
        marks_.self_reference = true;
      }
    }
  }

  // The group number of \N, \gN or \g{N} at `from`, 0 when there is none.
  unsigned number_at(std::size_t from) const {
    unsigned n = 0;
    while (from < text_.size() && text_[from] >= '0' && text_[from] <= '9' && n < 100000) {
      n = n * 10 + static_cast<unsigned>(text_[from++] - '0');
    }
    return n;
  }

  // After . or \N ending at `from`: whether a quantifier from zero
  // without bound follows, * *? *+ or {0,} (generously, any {0,...}).
  bool dot_star_at(std::size_t from) const {
    std::size_t q = skip_nothing(from);
    return q < text_.size() && (text_[q] == '*' || starts(q, "{0,"));
  }

  void dot() {
    if (!frames_.empty() && dot_star_at(at_)) frames_.back().dot_star = true;
  }

  void close() {
    bool dot_star = false;
    std::uint64_t inner = 1;
    if (!frames_.empty()) {
      extended_ = frames_.back().extended;
      dot_star = frames_.back().dot_star;
      inner = frames_.back().weight;
      frames_.pop_back();
      if (dot_star && !frames_.empty()) frames_.back().dot_star = true;
    }
    std::size_t from = skip_nothing(at_);
    weigh(times(inner, count_at(from)));
    std::size_t q = quantifier_end(from);
    if (q == from) return;
    // Read generously: what stands for nothing between the quantifier and
    // its + as well.
    std::size_t plus = skip_nothing(q);
    if (plus < text_.size() && text_[plus] == '+') {
      marks_.possessive_group = true;
      if (dot_star) marks_.possessive_dot_star = true;
    }
  }

  void quoted() {
    std::size_t end = text_.find("\\E", at_);
    at_ = end == std::string_view::npos ? text_.size() : end + 2;
  }

  void escape() {
    char c = peek(1);
    at_ += 2;
    if (c == 'A' || c == 'z' || c == 'Z' || c == 'G') marks_.line_context = true;
    if (c == 'Q') {
      quoted();
    } else if (c >= '1' && c <= '9') {
      refer(number_at(at_ - 1));
    } else if (c == 'g') {
      if (peek() == '<' || peek() == '\'') marks_.subroutine_call = true;  // \g<1>, Oniguruma's call
      refer(number_at(peek() == '{' ? at_ + 1 : at_));
    } else if (c == 'k') {
      refer(0);
    } else if (c == 'G') {
      marks_.search_start = true;
    } else if (c == 'c') {
      if (at_ < text_.size()) ++at_;  // \c takes the next character, whatever it is
    } else if (c == 'R') {
      marks_.newline_sequence = true;
    } else if (c == 'N' && peek() != '{') {
      dot();  // \N, any character but a newline, as . is
    }
    // What some escapes take in braces or brackets is part of the item,
    // not a count: \x{41} \p{L} \g{-1} \k<n> \o{101}.
    static constexpr std::string_view kWithArgument = "xopPgkN";
    char open_with = peek();
    if (c != 'Q' && kWithArgument.find(c) != std::string_view::npos &&
        (open_with == '{' || open_with == '<' || open_with == '\'')) {
      char closer = open_with == '{' ? '}' : open_with == '<' ? '>' : '\'';
      std::size_t end = text_.find(closer, at_);
      at_ = end == std::string_view::npos ? text_.size() : end + 1;
    }
  }

  // PCRE's own test for [:name:] [.x.] [=x=] at `from` (the [).
  std::size_t posix_end(std::size_t from) const {
    char terminator = from + 1 < text_.size() ? text_[from + 1] : '\0';
    if (terminator != ':' && terminator != '.' && terminator != '=') return 0;
    for (std::size_t i = from + 2; i < text_.size(); ++i) {
      char c = text_[i];
      char next = i + 1 < text_.size() ? text_[i + 1] : '\0';
      if (c == '\\' && (next == ']' || next == '\\')) {
        ++i;
      } else if ((c == '[' && next == terminator) || c == ']') {
        return 0;
      } else if (c == terminator && next == ']') {
        return i + 2;
      }
    }
    return 0;
  }

  // Whether the escape at `from` (the backslash) inside a class names a
  // character above U+00FF: \x{...} \o{...} \N{U+...} with a value over
  // FF.  Too many digits count as wide, which the library refuses anyway.
  bool wide_escape(std::size_t from) const {
    char kind = from + 1 < text_.size() ? text_[from + 1] : '\0';
    std::size_t digits = from + 3;
    unsigned base = 16;
    if (kind == 'o' && starts(from + 2, "{")) {
      base = 8;
    } else if (kind == 'N' && starts(from + 2, "{U+")) {
      digits = from + 5;
    } else if (kind != 'x' || !starts(from + 2, "{")) {
      return false;
    }
    unsigned long value = 0;
    for (std::size_t i = digits; i < text_.size() && text_[i] != '}'; ++i) {
      char d = text_[i];
      unsigned digit = d >= '0' && d <= '9' ? static_cast<unsigned>(d - '0')
                       : d >= 'a' && d <= 'f' ? static_cast<unsigned>(d - 'a' + 10)
                       : d >= 'A' && d <= 'F' ? static_cast<unsigned>(d - 'A' + 10)
                                              : base;
      if (digit >= base) return false;  // not a number: the library refuses it or reads it otherwise
      value = value * base + digit;
      if (value > 0xFF) return true;
    }
    return false;
  }

  void character_class() {
    ++at_;
    if (peek() == '^') ++at_;
    // A ] first is a literal (so is \E first, which both skip).
    while (starts(at_, "\\E")) at_ += 2;
    if (peek() == ']') ++at_;
    while (at_ < text_.size()) {
      char c = text_[at_];
      if (c == ']') {
        ++at_;
        return;
      }
      if (c == '\\') {
        if (peek(1) == 'Q') {
          at_ += 2;
          std::size_t from = at_;
          quoted();
          for (std::size_t i = from; i < at_; ++i) wide_byte(text_[i]);
        } else {
          if (wide_escape(at_)) marks_.wide_class = true;
          at_ += 2;
        }
      } else if (c == '[' && posix_end(at_) != 0) {
        at_ = posix_end(at_);
      } else {
        wide_byte(c);
        ++at_;
      }
    }
  }

  // A literal byte of a class: a UTF-8 lead byte of U+0100 or above (C4
  // to F4, and what no UTF-8 has: generous).
  void wide_byte(char c) {
    if (static_cast<unsigned char>(c) >= 0xC4) marks_.wide_class = true;
  }

  // Option letters after (? up to ) or :, applied to x; false when the
  // text there is no option setting.
  bool option_setting() {
    std::size_t i = at_ + 2;
    bool on = true;
    bool x = extended_;
    if (i < text_.size() && text_[i] == '^') {
      x = false;
      ++i;
    }
    for (; i < text_.size(); ++i) {
      char c = text_[i];
      if (c == '-') {
        on = false;
      } else if (c == 'x') {
        x = on;
      } else if (c == 'i' || c == 'm' || c == 's' || c == 'n' || c == 'J' || c == 'U' || c == 'X') {
      } else {
        break;
      }
    }
    if (i >= text_.size() || (text_[i] != ')' && text_[i] != ':')) return false;
    if (text_[i] == ')') {
      extended_ = x;  // for the rest of the enclosing group
    } else {
      open(GroupKind::kOther);
      extended_ = x;
    }
    at_ = i + 1;
    return true;
  }

  void group() {
    if (peek(1) == '*') {
      char c = peek(2);
      if ((c >= 'A' && c <= 'Z') || c == ':' || c == ')') {  // a verb, (*MARK:name)
        if (starts(at_ + 2, "ACCEPT")) marks_.accept = true;
        // Settings at the start of a pattern are no verbs: (*UTF) (*CR)
        // (*LIMIT_MATCH=n) and the like.
        static constexpr std::string_view kSettings[] = {"UTF", "UCP", "CR", "LF", "ANY", "NO_", "LIMIT_",
                                                          "BSR_", "NOTEMPTY", "NUL"};
        bool setting = false;
        for (std::string_view name : kSettings) setting = setting || starts(at_ + 2, name);
        if (!setting) marks_.control_verb = true;
        if (starts(at_ + 2, "NOTEMPTY")) marks_.empty_setting = true;
        marks_.line_context = true;  // a verb, or (*CR) and the like changing what . and $ see
        std::size_t close = text_.find(')', at_);
        at_ = close == std::string_view::npos ? text_.size() : close + 1;
        return;
      }
      // PCRE2's (*pla: (*atomic: and the like: a group, read as an assertion.
      marks_.line_context = true;
      if (starts(at_ + 2, "atomic")) marks_.atomic_group = true;
      at_ += 2;
      open(GroupKind::kLookaround);
      return;
    }
    if (peek(1) != '?') {
      ++at_;
      open(GroupKind::kCapture);
      return;
    }
    char c = peek(2);
    if (c == '#') {
      at_ = skip_nothing(at_);
      return;
    }
    if (option_setting()) return;
    // Every (? group but (?: (?| (?> (?'name' (?P<name> and a named group
    // sees beyond its text or calls out.
    if (c != ':' && c != '|' && c != '>' && c != '\'' && c != 'P' &&
        !(c == '<' && peek(3) != '=' && peek(3) != '!' && peek(3) != '*')) {
      marks_.line_context = true;
    }
    at_ += 3;
    switch (c) {
      case '=': case '!': case '*':
        if (c == '=') marks_.lookahead = true;
        open(GroupKind::kLookaround);
        return;
      case '<':
        if (peek() == '=' || peek() == '!' || peek() == '*') {
          open(GroupKind::kLookaround);
        } else {
          open(GroupKind::kCapture);  // (?<name>
        }
        return;
      case '\'':
        open(GroupKind::kCapture);
        return;
      case 'P':
        if (peek() == '<') {
          open(GroupKind::kCapture);
        } else {
          if (peek() == '>') marks_.subroutine_call = true;
          refer(0);  // (?P=name) (?P>name)
          open(GroupKind::kOther);
        }
        return;
      case '(':
        // A condition: on a group, on recursion, or an assertion that the
        // next items open as a group of their own.
        refer(0);
        open(GroupKind::kOther);
        --at_;
        if (peek(1) != '?' && peek(1) != '*') {
          // (?(1) (?(<n>) (?(R): read up to its ) as part of the condition.
          std::size_t close = text_.find(')', at_);
          at_ = close == std::string_view::npos ? text_.size() : close + 1;
        }
        return;
      case '&': case 'R': case '+': case '-': case '0': case '1': case '2': case '3': case '4': case '5':
      case '6': case '7': case '8': case '9':
        marks_.subroutine_call = true;
        refer(0);  // recursion and subroutine calls
        open(GroupKind::kOther);
        return;
      case '|':
        branch_reset_ = true;
        open(GroupKind::kOther);
        return;
      case '>':
        marks_.atomic_group = true;
        open(GroupKind::kOther);
        return;
      default:
        open(GroupKind::kOther);  // (?: (?> (?C and anything unknown
        return;
    }
  }

  void item() {
    char c = text_[at_];
    if (extended_ && (space_at(at_) > 0 || c == '#')) {
      at_ = skip_nothing(at_);
      return;
    }
    switch (c) {
      case '\\':
        escape();
        repeated_item();
        return;
      case '[':
        character_class();
        repeated_item();
        return;
      case '(':
        group();
        return;
      case ')':
        ++at_;
        close();
        return;
      case '^': case '$':
        marks_.line_context = true;
        ++at_;
        return;
      case '.':
        ++at_;
        dot();
        repeated_item();
        return;
      default:
        ++at_;
        repeated_item();
        return;
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
  bool extended_;
  Newline newline_;
  std::vector<Frame> frames_;
  unsigned captures_ = 0;
  bool branch_reset_ = false;
  PatternReading marks_;
};

}  // namespace

PatternReading read_pattern(std::string_view text, unsigned options) noexcept {
  PatternReading all;
  try {
    for (Newline newline : kNewlines) {
      PatternReading one = Reader(text, (options & compile_option::kExtended) != 0, newline).read();
      all.possessive_group |= one.possessive_group;
      all.possessive_dot_star |= one.possessive_dot_star;
      all.back_reference |= one.back_reference;
      all.capture_in_lookaround |= one.capture_in_lookaround;
      all.lookahead |= one.lookahead;
      all.search_start |= one.search_start;
      all.self_reference |= one.self_reference;
      all.accept |= one.accept;
      all.subroutine_call |= one.subroutine_call;
      all.control_verb |= one.control_verb;
      all.empty_setting |= one.empty_setting;
      all.line_context |= one.line_context;
      all.atomic_group |= one.atomic_group;
      all.newline_sequence |= one.newline_sequence;
      all.wide_class |= one.wide_class;
      if (one.nesting > all.nesting) all.nesting = one.nesting;
      if (one.item_weight > all.item_weight) all.item_weight = one.item_weight;
      if (one.nested_weight > all.nested_weight) all.nested_weight = one.nested_weight;
    }
  } catch (...) {
    // No memory for the group stack: every mark, so that nothing is trusted.
    all = PatternReading{true, true, true, true, true, true, true, true};
    all.search_start = all.line_context = all.empty_setting = true;
    all.atomic_group = all.newline_sequence = all.wide_class = all.possessive_dot_star = true;
    all.nesting = text.size();
    all.item_weight = all.nested_weight = kMostWeight;
  }
  return all;
}

}  // namespace pattern
