// Build-time generator of the simple case mappings that replacements use
// under the letter 8 (pattern/replace.cpp): for every code point of the
// ranges below it asks the C library's towupper and towlower in the locale
// C.UTF-8, whose data is Unicode's, and writes a table of the code points
// that change.  Run by CMake; it writes the table to the file named by its
// argument and fails (exit 1) when the locale is missing or its data looks
// like no Unicode data at all, rather than writing an empty table.
#include <clocale>
#include <cstdio>
#include <cwctype>

namespace {

// The two-byte ranges the documentation names: Latin-1 Supplement and
// Latin Extended-A, Greek and Coptic, and the Cyrillic letters
// U+0400-U+045F.
struct Range {
  unsigned first;
  unsigned last;
};
constexpr Range kRanges[] = {{0x80, 0x17F}, {0x370, 0x3FF}, {0x400, 0x45F}};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: case_map_gen OUTPUT\n");
    return 2;
  }
  if (std::setlocale(LC_ALL, "C.UTF-8") == nullptr && std::setlocale(LC_ALL, "C.utf8") == nullptr) {
    std::fprintf(stderr, "case_map_gen: the locale C.UTF-8 is not there\n");
    return 1;
  }
  // A few known mappings, so that a C library without Unicode case data
  // stops the build instead of giving a table of nothing.
  if (std::towupper(0xE4) != 0xC4 || std::towupper(0x3B1) != 0x391 || std::towlower(0x416) != 0x436) {
    std::fprintf(stderr, "case_map_gen: the C library's C.UTF-8 has no Unicode case mappings\n");
    return 1;
  }
  std::FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  std::fprintf(out, "// Written by pattern/case_map_gen.cpp from the C library's towupper and\n"
                    "// towlower in C.UTF-8: {code point, upper case, lower case}, for every\n"
                    "// code point of its ranges that either changes.\n");
  for (const Range& range : kRanges) {
    for (unsigned cp = range.first; cp <= range.last; ++cp) {
      auto upper = static_cast<unsigned>(std::towupper(static_cast<wint_t>(cp)));
      auto lower = static_cast<unsigned>(std::towlower(static_cast<wint_t>(cp)));
      // The package writes a mapping back in one or two bytes.
      if (upper >= 0x800 || lower >= 0x800) {
        std::fprintf(stderr, "case_map_gen: U+%04X maps beyond two bytes\n", cp);
        std::fclose(out);
        return 1;
      }
      if (upper != cp || lower != cp) std::fprintf(out, "{0x%04X, 0x%04X, 0x%04X},\n", cp, upper, lower);
    }
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
