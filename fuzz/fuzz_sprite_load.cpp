// Loads arbitrary bytes as a sprite file through the L key's path onto a picture: every file
// must end in a drawn sprite that matches its block, or in a Failure.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cutter/sprite_panel.h"
#include "cutter/workspace.h"
#include "fuzz_input_file.h"
#include "platform/error.h"

namespace {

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
  const std::string path = WriteInput("F.SPR", data, size);
  StillHost host;
  Machine m(host);
  m.vga.SetGraphicsMode();
  for (int i = 0; i < Vga::kScreenBytes; ++i) m.vga.memory[i] = static_cast<uint8_t>(i * 7);
  CutterState s(m);
  Workspace w(s);
  try {
    LoadSpriteIntoPanel(w, path);
    CheckPasted(m, w.loaded_sprite);
  } catch (const Failure&) {
  }
  return 0;
}
