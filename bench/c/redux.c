/* Whole-text matching in C: the nine variant patterns of regex-redux,
 * caseless, each counted over the DNA sequence by calling pcre_exec again
 * from the end of every match.  Prints "pattern count" per pattern.
 *
 * bench_redux [--no-jit] SEQUENCE: --no-jit studies without the JIT, so
 * PCRE's interpreter does the matching. */
#include <pcre.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "read_all.h"

static const char *const kVariants[] = {
    "agggtaaa|tttaccct",         "[cgt]gggtaaa|tttaccc[acg]", "a[act]ggtaaa|tttacc[agt]t",
    "ag[act]gtaaa|tttac[agt]ct", "agg[act]taaa|ttta[agt]cct", "aggg[acg]aaa|ttt[cgt]ccct",
    "agggt[cgt]aa|tt[acg]accct", "agggta[cgt]a|t[acg]taccct", "agggtaa[cgt]|[acg]ttaccct",
};

enum { kVectorSize = 3 };

int main(int argc, char **argv) {
  int jit = !(argc == 3 && strcmp(argv[1], "--no-jit") == 0);
  if (argc != (jit ? 2 : 3)) {
    fprintf(stderr, "usage: %s [--no-jit] SEQUENCE\n", argv[0]);
    return 2;
  }
  long length = 0;
  char *sequence = read_all(argv[argc - 1], &length);
  if (sequence == NULL) {
    perror("bench_redux");
    return 1;
  }
  pcre_jit_stack *stack = pcre_jit_stack_alloc(32 * 1024, 1024 * 1024);
  for (size_t v = 0; v < sizeof kVariants / sizeof kVariants[0]; ++v) {
    const char *error = NULL;
    int offset = 0;
    pcre *re = pcre_compile(kVariants[v], PCRE_CASELESS, &error, &offset, NULL);
    if (re == NULL) {
      fprintf(stderr, "bench_redux: %s at %d\n", error, offset);
      return 1;
    }
    pcre_extra *extra = pcre_study(re, jit ? PCRE_STUDY_JIT_COMPILE : 0, &error);
    if (jit) pcre_assign_jit_stack(extra, NULL, stack);
    int ovector[kVectorSize];
    long count = 0;
    int start = 0;
    while (pcre_exec(re, extra, sequence, (int)length, start, 0, ovector, kVectorSize) >= 0) {
      ++count;
      start = ovector[1];  /* no variant matches the empty string */
    }
    printf("%s %ld\n", kVariants[v], count);
    pcre_free_study(extra);
    pcre_free(re);
  }
  pcre_jit_stack_free(stack);
  free(sequence);
  return 0;
}
