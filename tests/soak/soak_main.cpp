// The soak run by hand, as long as wanted: soak [--keys N] [--seed S]. Prints what it did and
// every problem it met; exits 1 when there was one.
#include <cstdio>
#include <cstdlib>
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
  std::printf(
      "seed %llu: %lld keys, %lld idle moments, %d runs (%d in the workspace), %d sprite "
      "files checked, heap %lld bytes early and %lld at most later\n",
      static_cast<unsigned long long>(options.seed), static_cast<long long>(report.keys),
      static_cast<long long>(report.idle_moments), report.runs, report.workspace_runs,
      report.sprites_checked, static_cast<long long>(report.early_heap_bytes),
      static_cast<long long>(report.peak_heap_bytes));
  for (const auto& problem : report.problems) std::printf("problem: %s\n", problem.c_str());
  return report.problems.empty() ? 0 : 1;
}
