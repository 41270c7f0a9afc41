/* bench_peak PROGRAM [ARG...]: runs the program and prints its peak
 * resident size on standard error as the last line, "bench_peak: N KiB";
 * the program's own output and exit status pass through.
 *
 * Why not the parent's getrusage: Python starts children with vfork, and
 * a process's peak (ru_maxrss) keeps the largest resident size of every
 * image it ran, the one it was started from included, so a child of
 * Python reports at least Python's own size.  This program is small and
 * forks (not vforks), so its child starts from its few hundred KiB. */
#include <stdio.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char **argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s PROGRAM [ARG...]\n", argv[0]);
    return 2;
  }
  fflush(NULL);
  pid_t child = fork();
  if (child < 0) {
    perror("bench_peak: fork");
    return 1;
  }
  if (child == 0) {
    execvp(argv[1], argv + 1);
    perror("bench_peak: exec");
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  if (wait4(child, &status, 0, &usage) < 0) {
    perror("bench_peak: wait4");
    return 1;
  }
  fprintf(stderr, "bench_peak: %ld KiB\n", usage.ru_maxrss);
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
