// BENCHFLOOR: the floor of the per-line benchmark.  FloorExec has the
// argument shape of PCREExec and sets the same stem elements to the same
// values a match would, but does no matching: the values come from a table
// that FloorLoad reads, one record per call in order.  A REXX loop calling
// it therefore computes the package loop's answer while costing only what
// Regina itself costs: the external call, its arguments and result, and one
// variable pool request per stem element, as the package makes them.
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
