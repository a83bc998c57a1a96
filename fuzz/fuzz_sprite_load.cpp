// Loads arbitrary bytes as a sprite file through the L key's path onto a picture: every file
// must end in a drawn sprite that matches its block, or in a Failure.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "cutter/sprite_panel.h"
#include "cutter/workspace.h"
#include "platform/error.h"
#include "platform/host.h"

namespace {

// Loading never waits, so time stands still and nothing is ever pressed.
class StillHost : public Host {
 public:
  int64_t NowUs() override { return 0; }
  void Idle(std::optional<int64_t>) override { throw ProgramEnd(3); }
  void WaitUntil(int64_t) override {}
};

// The folder of the input file, removed when the fuzzer ends.
struct InputFolder {
  InputFolder()
      : path(std::filesystem::temp_directory_path() /
             ("fuzz_sprite_load_" + std::to_string(getpid()))) {
    std::filesystem::create_directories(path);
  }
  ~InputFolder() {
    std::error_code error;
    std::filesystem::remove_all(path, error);
  }
  std::filesystem::path path;
};

const std::string& SpritePath() {
  static const InputFolder folder;
  static const std::string path = (folder.path / "F.SPR").string();
  return path;
}

uint8_t PixelByte(const std::vector<int16_t>& block, size_t index) {
  const auto element = static_cast<uint16_t>(block[2 + index / 2]);
  return index % 2 == 0 ? element & 0xFF : element >> 8;
}

void CheckPasted(const Machine& m, const std::vector<int16_t>& block) {
  const int width = static_cast<uint16_t>(block[0]) / 8;
  const int height = static_cast<uint16_t>(block[1]);
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      const uint8_t shown = m.vga.memory[(150 + row) * 320 + 58 + column];
      if (shown != PixelByte(block, static_cast<size_t>(row) * width + column)) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::ofstream(SpritePath(), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  StillHost host;
  Machine m(host);
  m.vga.SetGraphicsMode();
  for (int i = 0; i < Vga::kScreenBytes; ++i) m.vga.memory[i] = static_cast<uint8_t>(i * 7);
  CutterState s(m);
  Workspace w(s);
  try {
    LoadSpriteIntoPanel(w, SpritePath());
    CheckPasted(m, w.loaded_sprite);
  } catch (const Failure&) {
  }
  return 0;
}
