// Opening and looking up names in a picture folder of 100 000 files, from inside it as the
// programs run: in the exact case, in another case (the editor upper-cases what is typed), and a
// name that is not there.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/dos_files.h"

namespace {

constexpr int kPictures = 100000;

// A fresh folder of kPictures empty files named p0000001.sci and up, and one Nave.Sci, made the
// current folder for the lifetime of the object.
class PictureFolder {
 public:
  PictureFolder() : previous_(std::filesystem::current_path()) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "sprcut-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
    path_ = pattern;
    std::filesystem::current_path(path_);
    char name[16];
    for (int i = 1; i <= kPictures; ++i) {
      std::snprintf(name, sizeof name, "p%07d.sci", i);
      Touch(name);
    }
    Touch("Nave.Sci");
  }
  ~PictureFolder() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(path_);
  }
  PictureFolder(const PictureFolder&) = delete;
  PictureFolder& operator=(const PictureFolder&) = delete;

 private:
  static void Touch(const char* name) {
    if (std::FILE* file = std::fopen(name, "w")) {
      std::fclose(file);
    } else {
      throw std::runtime_error("cannot fill the folder");
    }
  }

  std::filesystem::path previous_;
  std::filesystem::path path_;
};

void Open(benchmark::State& state, const char* name, int expected) {
  for (auto _ : state) {
    dos::File file;
    if (file.Open(name, dos::Access::kRead) != expected) state.SkipWithError("unexpected result");
  }
}

void Lookup(benchmark::State& state, const char* name) {
  for (auto _ : state) benchmark::DoNotOptimize(dos::ResolvePath(name));
}

void BM_OpenExactCase(benchmark::State& state) { Open(state, "p0050000.sci", dos::kOk); }
BENCHMARK(BM_OpenExactCase);

// On disk in lower case: found by a spelling.
void BM_OpenOtherCase(benchmark::State& state) { Open(state, "P0050000.SCI", dos::kOk); }
BENCHMARK(BM_OpenOtherCase);

// On disk in mixed case: found by the folder's index.
void BM_OpenMixedCase(benchmark::State& state) { Open(state, "NAVE.SCI", dos::kOk); }
BENCHMARK(BM_OpenMixedCase);

void BM_OpenMissingName(benchmark::State& state) { Open(state, "NOSUCH.SCI", dos::kFileNotFound); }
BENCHMARK(BM_OpenMissingName);

void BM_LookupExactCase(benchmark::State& state) { Lookup(state, "p0050000.sci"); }
BENCHMARK(BM_LookupExactCase);

void BM_LookupMissingName(benchmark::State& state) { Lookup(state, "NOSUCH.SCI"); }
BENCHMARK(BM_LookupMissingName);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  PictureFolder folder;
  // The folder's one full read happens here, once its stamps are older than the clock's step,
  // so that the figures are of the lookups that follow it.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  dos::ResolvePath("NOSUCH.SCI");
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
