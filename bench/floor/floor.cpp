// BENCHFLOOR: the floor of the per-line benchmark.  FloorExec has the
// argument shape of PCREExec and sets the same stem elements to the same
// values a match would, but does no matching: the values come from a table
// that FloorLoad reads, one record per call in order.  A REXX loop calling
// it therefore computes the package loop's answer while costing only what
// Regina itself costs: the external call, its arguments and result, and one
// variable pool request per stem element.
//
// AnchorExec is the anchor of the package's own instructions per PCREExec
// call: the least a handler of that shape must do.  It reads every
// argument as PCREExec must (the stem's name, the handle in the form
// PCRECompile issues, the start and the option letters), takes the answer
// from the same table, and sets the same elements in one chained variable
// pool request, as the package sends them.  What the package runs beyond
// it is the matching's own bookkeeping and whatever could be leaner.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#define INCL_RXSHV
#define INCL_RXFUNC
#include <rexxsaa.h>

#define FLOOR_HANDLER(name)                                                       \
  extern "C" __attribute__((visibility("default"))) APIRET APIENTRY name(        \
      PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result)

namespace {

constexpr APIRET kIncorrectCall = 40;
constexpr std::size_t kNameSize = 512;
constexpr std::size_t kNumberSize = 32;
constexpr std::size_t kLineSize = 4096;
// AnchorExec: the handle's form "PCRE[kkkkkkkk:ssssssss]", and the most
// elements one call sets (stem.0 and the pairs of 15 groups and the match).
constexpr std::size_t kHandleLength = 23;
constexpr std::size_t kHandleColumn = 13;
constexpr std::size_t kMaxElements = 33;

// One record per expected call: `count` values from `first` in g_values,
// or count 0 for a call that answers "-1".
struct Record {
  std::size_t first;
  std::size_t count;
};

std::vector<unsigned long> g_values;
std::vector<Record> g_records;
std::size_t g_next = 0;

APIRET reply(PRXSTRING result, std::string_view text) {
  std::memcpy(result->strptr, text.data(), text.size());
  result->strptr[text.size()] = '\0';
  result->strlength = text.size();
  return 0;
}

bool set_element(std::string_view stem, unsigned long index, unsigned long value) {
  char name[kNameSize];
  char text[kNumberSize];
  if (stem.size() + 1 + kNumberSize > sizeof name) return false;
  std::memcpy(name, stem.data(), stem.size());
  name[stem.size()] = '.';
  char* name_end = std::to_chars(name + stem.size() + 1, name + sizeof name, index).ptr;
  char* text_end = std::to_chars(text, text + sizeof text, value).ptr;
  SHVBLOCK block{};
  block.shvname.strptr = name;
  block.shvname.strlength = static_cast<std::size_t>(name_end - name);
  block.shvvalue.strptr = text;
  block.shvvalue.strlength = static_cast<std::size_t>(text_end - text);
  block.shvvaluelen = block.shvvalue.strlength;
  block.shvcode = RXSHV_SYSET;
  return RexxVariablePool(&block) != RXSHV_BADN;
}

// Reads "-1" or blank-separated numbers per line.  False when the file
// cannot be read or holds anything else.
bool load(const char* path) {
  std::FILE* file = std::fopen(path, "r");
  if (file == nullptr) return false;
  g_values.clear();
  g_records.clear();
  g_next = 0;
  char line[kLineSize];
  bool ok = true;
  while (ok && std::fgets(line, sizeof line, file) != nullptr) {
    std::string_view rest(line, std::strlen(line));
    if (rest.substr(0, 2) == "-1") {
      g_records.push_back({g_values.size(), 0});
      continue;
    }
    Record record{g_values.size(), 0};
    while (!rest.empty() && rest.front() != '\n') {
      unsigned long value = 0;
      auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
      if (error != std::errc()) {
        ok = false;
        break;
      }
      g_values.push_back(value);
      ++record.count;
      rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
      if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    }
    g_records.push_back(record);
  }
  std::fclose(file);
  return ok;
}

// Eight hex digits (upper case, as issued) to their value; false otherwise.
bool read_hex(const char* at, unsigned long& value) {
  value = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    char c = at[i];
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return false;
    }
    value = value * 16 + digit;
  }
  return true;
}

bool read_handle(const RXSTRING& arg, unsigned long& key, unsigned long& study) {
  if (arg.strptr == nullptr || arg.strlength != kHandleLength) return false;
  const char* at = arg.strptr;
  if (std::memcmp(at, "PCRE[", 5) != 0 || at[kHandleColumn] != ':' || at[kHandleLength - 1] != ']') return false;
  return read_hex(at + 5, key) && read_hex(at + kHandleColumn + 1, study);
}

// An omitted or empty argument is the default; otherwise a whole number.
bool read_start(ULONG argc, PRXSTRING argv, ULONG index, unsigned long& start) {
  start = 1;
  if (index >= argc || argv[index].strptr == nullptr || argv[index].strlength == 0) return true;
  const char* first = argv[index].strptr;
  auto [end, error] = std::from_chars(first, first + argv[index].strlength, start);
  return error == std::errc() && end == first + argv[index].strlength && start >= 1;
}

// The option letters as a set of bits, one per letter of A-Z and a-z.
bool read_letters(ULONG argc, PRXSTRING argv, ULONG index, unsigned long long& letters) {
  letters = 0;
  if (index >= argc || argv[index].strptr == nullptr) return true;
  for (std::size_t i = 0; i < argv[index].strlength; ++i) {
    char c = argv[index].strptr[i];
    if (c >= 'A' && c <= 'Z') {
      letters |= 1ull << (c - 'A');
    } else if (c >= 'a' && c <= 'z') {
      letters |= 1ull << (26 + c - 'a');
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

// rc = FloorLoad(table): "0" when the table was read, "1" otherwise.
FLOOR_HANDLER(FloorLoad) {
  if (argc != 1 || argv[0].strptr == nullptr) return kIncorrectCall;
  std::string path(argv[0].strptr, argv[0].strlength);
  try {
    return reply(result, load(path.c_str()) ? "0" : "1");
  } catch (...) {
    return reply(result, "1");
  }
}

// rc = FloorExec(stem, handle, subject [, start [, options]]): the next
// record's answer, "0" with stem.0 .. stem.2n set, or "-1" with the stem
// untouched (also once the table is used up).  Handle, subject, start and
// options are passed and ignored.
FLOOR_HANDLER(FloorExec) {
  if (argc < 3 || argc > 5) return kIncorrectCall;
  if (g_next >= g_records.size()) return reply(result, "-1");
  const Record& record = g_records[g_next++];
  if (record.count == 0) return reply(result, "-1");
  std::string_view stem(argv[0].strptr != nullptr ? argv[0].strptr : "", argv[0].strlength);
  if (!stem.empty() && stem.back() == '.') stem.remove_suffix(1);
  if (!set_element(stem, 0, record.count)) return reply(result, "100");
  for (std::size_t i = 0; i < record.count; ++i) {
    if (!set_element(stem, i + 1, g_values[record.first + i])) return reply(result, "100");
  }
  return reply(result, "0");
}

// rc = AnchorExec(stem, handle, subject [, start [, options]]): as
// FloorExec, with every argument read and checked ("3" for a bad one, as
// PCREExec answers a bad argument) and the elements set in one chained
// request.
FLOOR_HANDLER(AnchorExec) {
  if (argc < 3 || argc > 5) return kIncorrectCall;
  std::string_view stem(argv[0].strptr != nullptr ? argv[0].strptr : "", argv[0].strlength);
  if (!stem.empty() && stem.back() == '.') stem.remove_suffix(1);
  unsigned long key = 0;
  unsigned long study = 0;
  unsigned long start = 1;
  unsigned long long letters = 0;
  if (stem.empty() || !read_handle(argv[1], key, study) || argv[2].strptr == nullptr ||
      !read_start(argc, argv, 3, start) || !read_letters(argc, argv, 4, letters) ||
      start > argv[2].strlength + 1) {
    return reply(result, "3");
  }
  if (g_next >= g_records.size()) return reply(result, "-1");
  const Record& record = g_records[g_next++];
  if (record.count == 0) return reply(result, "-1");
  if (record.count + 1 > kMaxElements || stem.size() + 1 + kNumberSize > kNameSize) return reply(result, "100");
  // Every name and value in one buffer, every block chained to the next.
  char names[kMaxElements * kNameSize / 8];
  char values[kMaxElements * kNumberSize];
  SHVBLOCK blocks[kMaxElements];
  char* name_at = names;
  char* name_end = names + sizeof names;
  for (std::size_t i = 0; i <= record.count; ++i) {
    if (static_cast<std::size_t>(name_end - name_at) < stem.size() + 1 + kNumberSize) return reply(result, "100");
    char* name = name_at;
    std::memcpy(name, stem.data(), stem.size());
    name[stem.size()] = '.';
    name_at = std::to_chars(name + stem.size() + 1, name_end, i).ptr;
    char* value = values + i * kNumberSize;
    unsigned long number = i == 0 ? record.count : g_values[record.first + i - 1];
    char* value_end = std::to_chars(value, value + kNumberSize, number).ptr;
    SHVBLOCK& block = blocks[i];
    block = SHVBLOCK{};
    block.shvnext = i < record.count ? &blocks[i + 1] : nullptr;
    block.shvname.strptr = name;
    block.shvname.strlength = static_cast<std::size_t>(name_at - name);
    block.shvvalue.strptr = value;
    block.shvvalue.strlength = static_cast<std::size_t>(value_end - value);
    block.shvvaluelen = block.shvvalue.strlength;
    block.shvcode = RXSHV_SYSET;
  }
  if (RexxVariablePool(blocks) & RXSHV_BADN) return reply(result, "100");
  return reply(result, "0");
}
