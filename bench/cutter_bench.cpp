// The workspace loop and the line editor spin without waiting, so one of their passes is what an
// idle cutter costs; sprite files of the whole preview are what S and L read and write.
#include <benchmark/benchmark.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cutter/control_panel.h"
#include "cutter/cutter.h"
#include "cutter/editor.h"
#include "cutter/workspace.h"
#include "fake_host.h"
#include "formats/sprite_file.h"
#include "installation_folder.h"
#include "key_names.h"
#include "platform/error.h"
#include "services/screen.h"
#include "temp_folder.h"

namespace {

// A workspace over a busy picture, as the menu hands it over. Idle moments bring nothing unless
// a benchmark says otherwise.
struct WorkspaceRig : FakeMachine {
  WorkspaceRig() {
    host.next_group = [](std::optional<int64_t>) { return FakeHost::Group{}; };
    SetGraphicsMode(m);
    for (int i = 0; i < 64000; ++i) m.vga.memory[i] = static_cast<uint8_t>(i * 7 + i / 320);
    s.icon[0] = 40 * 8;
    s.icon[1] = 30;
    EnterWorkspace(w);
  }
  CutterState s{m};
  Workspace w{s};
};

void BM_WorkspacePassIdle(benchmark::State& state) {
  WorkspaceRig rig;
  for (auto _ : state) RunWorkspacePass(rig.w);
}
BENCHMARK(BM_WorkspacePassIdle);

// Right and left in turn, so that every pass moves the frame.
void BM_WorkspacePassMoving(benchmark::State& state) {
  WorkspaceRig rig;
  bool right = true;
  for (auto _ : state) {
    rig.m.keyboard.Press(right ? kRightKey : kLeftKey);
    right = !right;
    RunWorkspacePass(rig.w);
  }
}
BENCHMARK(BM_WorkspacePassMoving);

// Each call waits through 100 passes with no key, the quick ones before the idle ones, then
// takes Enter.
void BM_EditLinePass(benchmark::State& state) {
  constexpr int kPasses = 100;
  constexpr int kIdlePasses = kPasses - (Keyboard::kEmptyTakesWhenWaiting - 1);
  WorkspaceRig rig;
  int idle_moments = 0;
  rig.host.next_group = [&](std::optional<int64_t>) {
    return ++idle_moments % kIdlePasses == 0 ? FakeHost::Group{{kEnterKey}, nullptr}
                                             : FakeHost::Group{};
  };
  for (auto _ : state) {
    Locate(rig.m, 20, 23);
    benchmark::DoNotOptimize(EditLine(rig.s, 13, CharacterClass::kLettersAndNumbers, ""));
  }
  state.SetItemsProcessed(state.iterations() * kPasses);
}
BENCHMARK(BM_EditLinePass);

// A save replaces the file by a new one flushed to the disk; the same text written in place to
// /dev/null, with no replacement and no flush, is what the writing alone costs.
void BM_WriteSpriteFile(benchmark::State& state) {
  WorkspaceRig rig;
  RunWorkspacePass(rig.w);  // puts the preview on the screen
  TempFolder folder;
  const std::string path = folder / "NAVE.SPR";
  for (auto _ : state) WriteSpriteFile(rig.m, rig.s.channels, path, kPreview, 0, 0, 0, 0, 1595);
}
BENCHMARK(BM_WriteSpriteFile)->UseRealTime();

void BM_WriteSpriteFileInPlace(benchmark::State& state) {
  WorkspaceRig rig;
  RunWorkspacePass(rig.w);
  for (auto _ : state) {
    WriteSpriteFile(rig.m, rig.s.channels, "/dev/null", kPreview, 0, 0, 0, 0, 1595);
  }
}
BENCHMARK(BM_WriteSpriteFileInPlace);

void BM_ReadSpriteFile(benchmark::State& state) {
  WorkspaceRig rig;
  RunWorkspacePass(rig.w);
  TempFolder folder;
  const std::string path = folder / "NAVE.SPR";
  WriteSpriteFile(rig.m, rig.s.channels, path, kPreview, 0, 0, 0, 0, 1595);
  std::vector<int16_t> block(1044);
  for (auto _ : state) ReadSpriteFile(rig.s.channels, path, block);
}
BENCHMARK(BM_ReadSpriteFile);

// A sprite file whose values lie 64 MiB of blanks apart: the reader's pace through a file of any
// size, since only blanks between values are read without a bound.
void BM_ReadThroughBlanks(benchmark::State& state) {
  constexpr size_t kBlanks = size_t{64} << 20;
  TempFolder folder;
  const std::string path = folder / "BLANKS.SPR";
  {
    std::ofstream file(path, std::ios::binary);
    file << " 1 ";
    const std::string blanks(1 << 20, ' ');
    for (size_t written = 0; written < kBlanks; written += blanks.size()) file << blanks;
    file << " 7 ";
  }
  FileChannels channels;
  std::vector<int16_t> block(1);
  for (auto _ : state) ReadSpriteFile(channels, path, block);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBlanks));
}
BENCHMARK(BM_ReadThroughBlanks)->Unit(benchmark::kMillisecond);

// Start-up reads "ruta.inf" and the icon, the menu loads its palette and first screen; the run
// ends at the first idle moment, when the menu's field waits for a name.
void BM_StartUpToMenu(benchmark::State& state) {
  const Installation install;
  const CurrentFolder current(install.path());
  for (auto _ : state) {
    FakeMachine fake;
    fake.host.next_group = [](std::optional<int64_t>) -> FakeHost::Group { throw ProgramEnd(0); };
    benchmark::DoNotOptimize(RunCutter(fake.m));
  }
}
BENCHMARK(BM_StartUpToMenu);

}  // namespace
