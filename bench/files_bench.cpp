// Opening and looking up names in a picture folder of 100 000 files, from inside it as the
// programs run: in the exact case, in another case (the editor upper-cases what is typed), and a
// name that is not there.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/dos_files.h"
#include "temp_folder.h"

namespace {

constexpr int kPictures = 100000;

// Empty files named p0000001.sci and up, and one Nave.Sci, in the current folder.
void FillFolder() {
  char name[16];
  for (int i = 1; i <= kPictures; ++i) {
    std::snprintf(name, sizeof name, "p%07d.sci", i);
    WriteBytes(name, {});
  }
  WriteBytes("Nave.Sci", {});
}

void Open(benchmark::State& state, const char* name) {
  for (auto _ : state) {
    dos::File file;
    if (file.Open(name, dos::Access::kRead) != dos::Error::kOk) state.SkipWithError("not opened");
  }
}

void Lookup(benchmark::State& state, const char* name) {
  for (auto _ : state) benchmark::DoNotOptimize(dos::ResolvePath(name));
}

void BM_OpenExactCase(benchmark::State& state) { Open(state, "p0050000.sci"); }
BENCHMARK(BM_OpenExactCase);

// On disk in lower case, as typed names are upper-cased.
void BM_OpenOtherCase(benchmark::State& state) { Open(state, "P0050000.SCI"); }
BENCHMARK(BM_OpenOtherCase);

// On disk in mixed case, which none of the name's spellings finds.
void BM_OpenMixedCase(benchmark::State& state) { Open(state, "NAVE.SCI"); }
BENCHMARK(BM_OpenMixedCase);

void BM_LookupExactCase(benchmark::State& state) { Lookup(state, "p0050000.sci"); }
BENCHMARK(BM_LookupExactCase);

void BM_LookupMissingName(benchmark::State& state) { Lookup(state, "NOSUCH.SCI"); }
BENCHMARK(BM_LookupMissingName);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TempFolder folder;
  CurrentFolder inside(folder.path());
  FillFolder();
  // The folder's one full read happens here, once its stamps are older than the clock's step,
  // so that the figures are of the lookups that follow it.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  dos::ResolvePath("NOSUCH.SCI");
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
