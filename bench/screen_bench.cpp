// The line editor redraws its field and polls the keyboard on every pass, and the workspace
// copies the frame's inside into the preview on every pass: these must stay far below 1 ms.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/still_host.h"
#include "services/screen.h"

namespace {

struct Bench {
  Bench() { SetGraphicsMode(m); }
  StillHost host;
  Machine m{host};
};

void BM_Locate(benchmark::State& state) {
  Bench b;
  for (auto _ : state) Locate(b.m, 10, 15);
}
BENCHMARK(BM_Locate);

void BM_PrintShortText(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    Locate(b.m, 10, 15);
    PrintText(b.m, "FICHERO.SCI  ", false);
  }
}
BENCHMARK(BM_PrintShortText);

void BM_PollKeyWaiting(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    b.m.keyboard.Press({'a', 0});
    benchmark::DoNotOptimize(PollKey(b.m));
  }
}
BENCHMARK(BM_PollKeyWaiting);

void BM_PollKeyEmpty(benchmark::State& state) {
  Bench b;
  for (auto _ : state) benchmark::DoNotOptimize(PollKey(b.m));
}
BENCHMARK(BM_PollKeyEmpty);

void BM_CaptureAndPastePreview(benchmark::State& state) {
  Bench b;
  std::vector<int16_t> block(2 + 50 * 40 / 2);
  for (auto _ : state) {
    CaptureBlock(b.m, 100, 50, 149, 89, block);
    PasteBlock(b.m, 5, 147, block);
  }
}
BENCHMARK(BM_CaptureAndPastePreview);

}  // namespace
