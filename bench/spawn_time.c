/* spawn_time RUNS COMMAND [ARGS...] [-- COMMAND [ARGS...]]...
 * Runs each command RUNS times, taking turns so that a change in the machine's load falls on all
 * of them alike, with standard output and error thrown away. Prints one line a command, in order:
 * the median wall time of a run in nanoseconds and the largest peak memory of a run in KiB. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

extern char** environ;

struct command {
  char** argv;
  long long* times_ns;
  long peak_kib;
};

static long long now_ns(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000000000LL + t.tv_nsec;
}

static int by_value(const void* a, const void* b) {
  const long long x = *(const long long*)a, y = *(const long long*)b;
  return (x > y) - (x < y);
}

/* One run of the command; its wall time, or -1 when it cannot be started. */
static long long run_once(struct command* c, const posix_spawn_file_actions_t* quiet) {
  pid_t pid;
  struct rusage usage;
  int status;
  const long long start = now_ns();
  if (posix_spawnp(&pid, c->argv[0], quiet, NULL, c->argv, environ) != 0) return -1;
  if (wait4(pid, &status, 0, &usage) < 0) return -1;
  const long long took = now_ns() - start;
  if (usage.ru_maxrss > c->peak_kib) c->peak_kib = usage.ru_maxrss;
  return took;
}

int main(int argc, char** argv) {
  const int runs = argc > 2 ? atoi(argv[1]) : 0;
  if (runs <= 0) {
    fprintf(stderr, "usage: spawn_time RUNS COMMAND [ARGS...] [-- COMMAND [ARGS...]]...\n");
    return 2;
  }
  struct command commands[16];
  int count = 0;
  for (int i = 2; i < argc; ++i) {
    if (count == 16) {
      fprintf(stderr, "spawn_time: at most 16 commands\n");
      return 2;
    }
    commands[count].argv = argv + i;
    commands[count].times_ns = calloc(runs, sizeof(long long));
    commands[count].peak_kib = 0;
    ++count;
    while (i < argc && strcmp(argv[i], "--") != 0) ++i;
    if (i < argc) argv[i] = NULL; /* ends this command's arguments */
  }
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  for (int run = 0; run < runs; ++run) {
    for (int c = 0; c < count; ++c) {
      commands[c].times_ns[run] = run_once(&commands[c], &quiet);
      if (commands[c].times_ns[run] < 0) {
        fprintf(stderr, "spawn_time: cannot run %s\n", commands[c].argv[0]);
        return 1;
      }
    }
  }
  for (int c = 0; c < count; ++c) {
    qsort(commands[c].times_ns, runs, sizeof(long long), by_value);
    printf("%lld %ld\n", commands[c].times_ns[runs / 2], commands[c].peak_kib);
  }
  return 0;
}
