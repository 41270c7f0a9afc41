/* regex-redux in C on pcre_exec with the JIT, the whole program: strip the
 * headers and line ends of the fasta file, count the nine variants
 * (caseless), apply the five IUB substitutions in order, print the counts,
 * an empty line and the three lengths.   bench_regexredux FASTA
 *
 * None of the patterns matches the empty string, so every search goes on
 * from the end of the last match. */
#include <pcre.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Holds the sequence in a growable text struct that main passes through each stage in turn. count
   only reads it, while substitute builds a new buffer, frees the old one and hands back its
   replacement. Both compile their pattern on entry and release it before returning, and they share
   one JIT stack, so main allocates that stack before the first search and frees it after the last. */
static const char *const kVariants[] = {
    "agggtaaa|tttaccct",         "[cgt]gggtaaa|tttaccc[acg]", "a[act]ggtaaa|tttacc[agt]t",
    "ag[act]gtaaa|tttac[agt]ct", "agg[act]taaa|ttta[agt]cct", "aggg[acg]aaa|ttt[cgt]ccct",
    "agggt[cgt]aa|tt[acg]accct", "agggta[cgt]a|t[acg]taccct", "agggtaa[cgt]|[acg]ttaccct",
};

/* Rows run in this order because later ones consume what earlier ones insert: "tHaNCCtHat" becomes
   "<4>CC<4>", then "|CC|", then "-". */
static const char *const kIub[][2] = {
    {"tHa[Nt]", "<4>"}, {"aND|caN|Ha[DS]|WaS", "<3>"}, {"a[NSt]|BY", "<2>"},
    {"<[^>]*>", "|"},   {"\\|[^|][^|]*\\|", "-"},
};

/* Three ints give pcre_exec room for one offset pair, the whole match, plus the third it needs as
   workspace; no pattern here has a capture group. */
enum { kVectorSize = 3, kJitStackStart = 32 * 1024, kJitStackMax = 1024 * 1024 };

struct text {
  char *data;
  size_t length;
  size_t capacity;
};

static void die(const char *what) {
  fprintf(stderr, "bench_regexredux: %s\n", what);
  exit(1);
}

static void append(struct text *t, const char *bytes, size_t count) {
  /* Leaves data null for an empty piece, so memcpy never gets a null pointer. */
  if (count == 0) return;
  if (t->length + count > t->capacity) {
    size_t capacity = t->capacity * 2;
    /* Doubling from zero stays zero, so the first append takes exactly the size it needs. */
    if (capacity < t->length + count) capacity = t->length + count;
    t->data = realloc(t->data, capacity);
    if (t->data == NULL) die("out of memory");
    t->capacity = capacity;
  }
  memcpy(t->data + t->length, bytes, count);
  t->length += count;
}

static struct text read_all(const char *path) {
  FILE *file = fopen(path, "rb");
  if (file == NULL) die(path);
  struct text t = {NULL, 0, 0};
  char block[1 << 16];
  size_t got;
  while ((got = fread(block, 1, sizeof block, file)) > 0) append(&t, block, got);
  fclose(file);
  return t;
}

static pcre_jit_stack *jit_stack;

struct regex {
  pcre *code;
  pcre_extra *extra;
};

static struct regex compile(const char *pattern, int options) {
  const char *error = NULL;
  int offset = 0;
  struct regex re;
  re.code = pcre_compile(pattern, options, &error, &offset, NULL);
  if (re.code == NULL) die(error);
  re.extra = pcre_study(re.code, PCRE_STUDY_JIT_COMPILE, &error);
  if (re.extra == NULL) die("no study data");
  pcre_assign_jit_stack(re.extra, NULL, jit_stack);
  return re;
}

static void release(struct regex re) {
  pcre_free_study(re.extra);
  pcre_free(re.code);
}

static long count(const char *pattern, const struct text *t) {
  struct regex re = compile(pattern, PCRE_CASELESS);
  int ovector[kVectorSize];
  long found = 0;
  int start = 0;
  while (pcre_exec(re.code, re.extra, t->data, (int)t->length, start, 0, ovector, kVectorSize) >= 0) {
    ++found;
    /* Resuming at the match end counts matches without overlap. */
    start = ovector[1];
  }
  release(re);
  return found;
}

/* The text with every match replaced; frees the old one. */
static struct text substitute(const char *pattern, const char *replacement, struct text old) {
  struct regex re = compile(pattern, 0);
  struct text out = {NULL, 0, 0};
  size_t replacement_length = strlen(replacement);
  int ovector[kVectorSize];
  int start = 0;
  while (pcre_exec(re.code, re.extra, old.data, (int)old.length, start, 0, ovector, kVectorSize) >= 0) {
    /* Copies the unmatched gap since the previous match, which is empty when two matches touch. */
    append(&out, old.data + start, (size_t)(ovector[0] - start));
    append(&out, replacement, replacement_length);
    start = ovector[1];
  }
  /* The tail after the last match; with no match at all start is still 0 and this copies the whole
     text. */
  append(&out, old.data + start, old.length - (size_t)start);
  release(re);
  free(old.data);
  return out;
}

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s FASTA\n", argv[0]);
    return 2;
  }
  jit_stack = pcre_jit_stack_alloc(kJitStackStart, kJitStackMax);
  struct text sequence = read_all(argv[1]);
  size_t input_length = sequence.length;
  /* The dot stops at a newline, so the first alternative removes just one header line:
     ">ab\nCG\nT\n" goes from 9 bytes to "CGT", 3 bytes. */
  sequence = substitute(">.*\\n|\\n", "", sequence);
  size_t clean_length = sequence.length;
  for (size_t v = 0; v < sizeof kVariants / sizeof kVariants[0]; ++v) {
    printf("%s %ld\n", kVariants[v], count(kVariants[v], &sequence));
  }
  for (size_t s = 0; s < sizeof kIub / sizeof kIub[0]; ++s) {
    sequence = substitute(kIub[s][0], kIub[s][1], sequence);
  }
  printf("\n%zu\n%zu\n%zu\n", input_length, clean_length, sequence.length);
  free(sequence.data);
  pcre_jit_stack_free(jit_stack);
  return 0;
}
