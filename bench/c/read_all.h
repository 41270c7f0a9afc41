/* The whole of a file in memory, for the C peers that match one large
 * subject: null when it cannot be read.  The length goes to *length; one
 * byte more is allocated, for a terminating NUL where a caller wants one. */
#ifndef BENCH_READ_ALL_H
#define BENCH_READ_ALL_H

#include <stdio.h>
#include <stdlib.h>

static char *read_all(const char *path, long *length) {
  FILE *file = fopen(path, "rb");
  if (file == NULL) return NULL;
  char *text = NULL;
  if (fseek(file, 0, SEEK_END) == 0 && (*length = ftell(file)) >= 0 && fseek(file, 0, SEEK_SET) == 0) {
    text = malloc((size_t)*length + 1);
    if (text != NULL && fread(text, 1, (size_t)*length, file) != (size_t)*length) {
      free(text);
      text = NULL;
    }
  }
  fclose(file);
  return text;
}

#endif
