/* The per-line job in C: pcre_exec with the JIT on every line of the log,
 * which is the least any caller of the library pays.  Prints the number of
 * GET requests answered 200 and the sum of their byte counts.
 *
 * bench_lines LOG [TABLE]: with TABLE it also writes, one line per log line,
 * what PCREExec sets for that line: "-1" for no match, otherwise the
 * one-based positions it puts in M.1 .. M.2n.  The floor package replays
 * that file, so the floor's REXX loop computes the same answer as the
 * package's without any matching. */
#include <pcre.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The pattern of every program of the per-line job. */
static const char kPattern[] =
    "^(\\S+) \\S+ \\S+ \\[[^\\]]+\\] \"GET (\\S+) HTTP/[0-9.]+\" 200 (\\d+)";

enum { kVectorSize = 30, kBytesGroup = 3 };

int main(int argc, char **argv) {
  if (argc < 2 || argc > 3) {
    fprintf(stderr, "usage: %s LOG [TABLE]\n", argv[0]);
    return 2;
  }
  FILE *log = fopen(argv[1], "rb");
  FILE *table = argc == 3 ? fopen(argv[2], "wb") : NULL;
  if (log == NULL || (argc == 3 && table == NULL)) {
    perror("bench_lines");
    return 1;
  }
  const char *error = NULL;
  int offset = 0;
  pcre *re = pcre_compile(kPattern, 0, &error, &offset, NULL);
  if (re == NULL) {
    fprintf(stderr, "bench_lines: %s at %d\n", error, offset);
    return 1;
  }
  pcre_extra *extra = pcre_study(re, PCRE_STUDY_JIT_COMPILE, &error);
  pcre_jit_stack *stack = pcre_jit_stack_alloc(32 * 1024, 1024 * 1024);
  pcre_assign_jit_stack(extra, NULL, stack);

  char *line = NULL;
  size_t capacity = 0;
  ssize_t length;
  long count = 0;
  long long bytes = 0;
  int ovector[kVectorSize];
  while ((length = getline(&line, &capacity, log)) >= 0) {
    /* As LINEIN gives it: without the line end. */
    if (length > 0 && line[length - 1] == '\n') line[--length] = '\0';
    int pairs = pcre_exec(re, extra, line, (int)length, 0, 0, ovector, kVectorSize);
    if (pairs > kBytesGroup) {
      ++count;
      bytes += strtoll(line + ovector[2 * kBytesGroup], NULL, 10);
    }
    if (table != NULL) {
      if (pairs < 0) {
        fputs("-1\n", table);
      } else {
        for (int i = 0; i < 2 * pairs; ++i) fprintf(table, i ? " %d" : "%d", ovector[i] + 1);
        fputc('\n', table);
      }
    }
  }
  printf("%ld %lld\n", count, bytes);
  free(line);
  fclose(log);
  if (table != NULL && fclose(table) != 0) {
    perror("bench_lines");
    return 1;
  }
  pcre_jit_stack_free(stack);
  pcre_free_study(extra);
  pcre_free(re);
  return 0;
}
