// The soak run by hand, as long as wanted: soak [--keys N] [--seed S]. Prints what it did and
// every problem it met; exits 1 when there was one.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "soak.h"

int main(int argc, char** argv) {
  SoakOptions options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view option = argv[i];
    if (option == "--keys") {
      options.keys = std::strtoll(argv[i + 1], nullptr, 10);
    } else if (option == "--seed") {
      options.seed = std::strtoull(argv[i + 1], nullptr, 10);
    } else {
      std::fprintf(stderr, "usage: soak [--keys N] [--seed S]\n");
      return 2;
    }
  }
  const SoakReport report = RunSoak(options);
  std::cout << "seed " << options.seed << ": " << report.keys << " keys, " << report.idle_moments
            << " idle moments, " << report.runs << " runs (" << report.workspace_runs
            << " in the workspace), " << report.sprites_checked << " sprite files checked, "
            << report.faults_injected << " faults, " << report.special_files_named
            << " special files named, " << report.failures_shown << " failures shown, heap "
            << report.early_heap_bytes << " bytes early and " << report.peak_heap_bytes
            << " at most later\n";
  for (const auto& problem : report.problems) std::cout << "problem: " << problem << "\n";
  return report.problems.empty() ? 0 : 1;
}
