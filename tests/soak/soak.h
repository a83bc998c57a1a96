#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A soak of the cutter: runs it in this process over a demo installation, driven by a long
// seeded stream of random keys (arrows, letters, digits, the comma, Enter, Backspace, Escape
// answered with N or S, saves and loads under good and bad names, bursts of type-ahead), one
// program run after another until the keys are used up. At every idle moment it checks what the
// screen shows, and after every save the file written. Now and then a file operation of the
// workspace is made to fail, and a save or a load names a special file laid out in the sprite
// folder: a link out of it, a named pipe, an endless device and a huge file of zeros.
struct SoakOptions {
  uint64_t seed = 1;
  int64_t keys = 100'000;
};

struct SoakReport {
  int64_t keys = 0;  // keys pressed
  int64_t idle_moments = 0;
  int runs = 0;                 // program runs started
  int workspace_runs = 0;       // runs that reached the workspace
  int sprites_checked = 0;      // sprite files written and read back
  int faults_injected = 0;      // file faults made ready for a save or a load
  int special_files_named = 0;  // saves and loads of a link, a pipe or an endless file
  int failures_shown = 0;       // messages of the recovery in the workspace
  // Heap in use after the first tenth of the keys and at the largest after that, in bytes.
  int64_t early_heap_bytes = 0;
  int64_t peak_heap_bytes = 0;
  // What went wrong, each with the keys that led to it.
  std::vector<std::string> problems;
};

SoakReport RunSoak(const SoakOptions& options);
