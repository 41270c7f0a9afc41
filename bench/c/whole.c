/* Whole-text jobs in C: every match of one pattern over one large subject,
 * counted or replaced, in the loop the package's all-match functions run
 * (the next search from the end of each match; patterns here never match
 * the empty string).  The anchor the package is measured against.
 *
 * bench_whole count [--exec] [--caseless] PATTERN FILE
 *   prints the number of matches
 * bench_whole subst [--exec] [--caseless] PATTERN REPLACEMENT FILE
 *   prints the length of the subject with every match replaced; "$0" in REPLACEMENT stands for the match, every other
 *   byte for itself.
 *
 * By default every match goes through pcre_jit_exec, PCRE's JIT fast path,
 * the fastest matching the library allows; --exec calls pcre_exec with the
 * same JIT code instead. */
#include <pcre.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "read_all.h"

enum { kVectorSize = 3 };

/* The output of a substitution: grown geometrically with realloc, which
 * moves large blocks by remapping their pages rather than copying them. */
struct Output {
  char *data;
  size_t size;
  size_t capacity;
};

static void append(struct Output *out, const char *text, size_t length) {
  if (out->size + length > out->capacity) {
    size_t capacity = out->capacity * 2;
    if (capacity < out->size + length) capacity = out->size + length;
    out->data = realloc(out->data, capacity);
    if (out->data == NULL) {
      perror("bench_whole");
      exit(1);
    }
    out->capacity = capacity;
  }
  memcpy(out->data + out->size, text, length);
  out->size += length;
}

/* One piece of the parsed replacement: a literal run of it, or (literal
 * NULL) the whole match. */
struct Piece {
  const char *literal;
  size_t length;
};

enum { kMaxPieces = 64 };

/* Splits the replacement at every "$0"; the number of pieces, or -1 when
 * there are more than kMaxPieces. */
static int parse_replacement(const char *replacement, struct Piece *pieces) {
  int n = 0;
  const char *literal = replacement;
  for (const char *ref; (ref = strstr(literal, "$0")) != NULL; literal = ref + 2) {
    if (n + 2 > kMaxPieces) return -1;
    if (ref > literal) pieces[n++] = (struct Piece){literal, (size_t)(ref - literal)};
    pieces[n++] = (struct Piece){NULL, 0};
  }
  if (*literal != '\0') {
    if (n + 1 > kMaxPieces) return -1;
    pieces[n++] = (struct Piece){literal, strlen(literal)};
  }
  return n;
}

static int usage(const char *self) {
  fprintf(stderr, "usage: %s count|subst [--exec] [--caseless] PATTERN [REPLACEMENT] FILE\n", self);
  return 2;
}

int main(int argc, char **argv) {
  if (argc < 2) return usage(argv[0]);
  int subst = strcmp(argv[1], "subst") == 0;
  if (!subst && strcmp(argv[1], "count") != 0) return usage(argv[0]);
  int at = 2;
  int use_exec = 0;
  int options = 0;
  for (; at < argc && strncmp(argv[at], "--", 2) == 0; ++at) {
    if (strcmp(argv[at], "--exec") == 0) {
      use_exec = 1;
    } else if (strcmp(argv[at], "--caseless") == 0) {
      options |= PCRE_CASELESS;
    } else {
      return usage(argv[0]);
    }
  }
  if (argc - at != (subst ? 3 : 2)) return usage(argv[0]);
  const char *pattern = argv[at];
  const char *replacement = subst ? argv[at + 1] : "";
  long length = 0;
  char *subject = read_all(argv[argc - 1], &length);
  if (subject == NULL) {
    perror("bench_whole");
    return 1;
  }
  const char *error = NULL;
  int offset = 0;
  pcre *re = pcre_compile(pattern, options, &error, &offset, NULL);
  if (re == NULL) {
    fprintf(stderr, "bench_whole: %s at %d\n", error, offset);
    return 1;
  }
  pcre_extra *extra = pcre_study(re, PCRE_STUDY_JIT_COMPILE, &error);
  if (extra == NULL || (extra->flags & PCRE_EXTRA_EXECUTABLE_JIT) == 0) {
    fprintf(stderr, "bench_whole: no JIT code\n");
    return 1;
  }
  pcre_jit_stack *stack = pcre_jit_stack_alloc(32 * 1024, 1024 * 1024);
  pcre_assign_jit_stack(extra, NULL, stack);
  struct Output out = {NULL, 0, 0};
  if (subst) {
    out.capacity = (size_t)length + 1;
    out.data = malloc(out.capacity);
  }
  struct Piece pieces[kMaxPieces];
  int piece_count = parse_replacement(replacement, pieces);
  if (piece_count < 0) {
    fprintf(stderr, "bench_whole: more than %d pieces in the replacement\n", kMaxPieces);
    return 1;
  }
  int ovector[kVectorSize];
  long count = 0;
  int start = 0;
  int copied = 0;
  for (;;) {
    int rc = use_exec ? pcre_exec(re, extra, subject, (int)length, start, 0, ovector, kVectorSize)
                      : pcre_jit_exec(re, extra, subject, (int)length, start, 0, ovector, kVectorSize, stack);
    if (rc < 0) break;
    ++count;
    start = ovector[1];
    if (!subst) continue;
    append(&out, subject + copied, (size_t)(ovector[0] - copied));
    for (int i = 0; i < piece_count; ++i) {
      if (pieces[i].literal != NULL) {
        append(&out, pieces[i].literal, pieces[i].length);
      } else {
        append(&out, subject + ovector[0], (size_t)(ovector[1] - ovector[0]));
      }
    }
    copied = ovector[1];
  }
  if (subst) {
    append(&out, subject + copied, (size_t)(length - copied));
    printf("%zu\n", out.size);
  } else {
    printf("%ld\n", count);
  }
  free(out.data);
  pcre_jit_stack_free(stack);
  pcre_free_study(extra);
  pcre_free(re);
  free(subject);
  return 0;
}
