// Loads arbitrary bytes as a sprite file through the L key's path onto a picture, and compares
// the outcome with a reading of the same bytes in memory: the same failure code, or the same
// block; a whole block that fits is drawn beside the preview, pixel for pixel, and nothing else
// on the screen changes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "cutter/control_panel.h"
#include "cutter/sprite_panel.h"
#include "cutter/workspace.h"
#include "formats/panel_places.h"
#include "formats/sprite_file.h"
#include "formats/value_reader.h"
#include "platform/error.h"
#include "platform/still_host.h"
#include "scratch_folder.h"

namespace {

constexpr int kLeft = panel_place::kLoadedSpriteX;
constexpr int kTop = panel_place::kLoadedSpriteY;

using Screen = decltype(Vga::memory);

const Screen& Picture() {
  static const Screen picture = [] {
    Screen memory{};
    for (int i = 0; i < Vga::kScreenBytes; ++i) memory[i] = static_cast<uint8_t>(i * 7);
    return memory;
  }();
  return picture;
}

struct Outcome {
  int16_t code = 0;  // 0 when the sprite was drawn
  std::vector<int16_t> block;
};

// The block the file's first value sizes, read from memory, and whether it can be drawn.
Outcome ExpectedOutcome(std::span<const uint8_t> text) {
  Outcome outcome;
  try {
    const int16_t last_index = ValueReader(ByteFeed(text)).ReadNumber();
    if (last_index < 0) return {kSubscriptOutOfRange, {}};
    outcome.block.resize(static_cast<size_t>(last_index) + 1);
    ParseSpriteText(text, outcome.block);
  } catch (const Failure& failure) {
    outcome.code = failure.code();
    return outcome;
  }
  const std::vector<int16_t>& block = outcome.block;
  const size_t width = block.size() < 2 ? 0 : static_cast<uint16_t>(block[0]) / 8;
  const size_t height = block.size() < 2 ? 0 : static_cast<uint16_t>(block[1]);
  const size_t pixel_elements = (width * height + 1) / 2;
  if (block.size() < 2 || block.size() - 2 < pixel_elements) {
    outcome.code = kSubscriptOutOfRange;
  } else if (width == 0 || height == 0 || kLeft + width > Vga::kWidth ||
             kTop + height > Vga::kHeight) {
    outcome.code = kIllegalFunctionCall;
  }
  return outcome;
}

// The picture with the block drawn over it, pixel bytes two to an element, low byte first.
Screen Drawn(const std::vector<int16_t>& block) {
  Screen screen = Picture();
  const int width = static_cast<uint16_t>(block[0]) / 8;
  const int height = static_cast<uint16_t>(block[1]);
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      const size_t index = static_cast<size_t>(row) * width + column;
      const auto element = static_cast<uint16_t>(block[2 + index / 2]);
      screen[(kTop + row) * Vga::kWidth + kLeft + column] =
          static_cast<uint8_t>(index % 2 == 0 ? element & 0xFF : element >> 8);
    }
  }
  return screen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteInput("F.SPR", {data, size});
  static StillHost host;
  static Machine m(host);
  m.vga.memory = Picture();
  CutterState s(m);
  Workspace w(s);
  int16_t code = 0;
  try {
    LoadSpriteIntoPanel(w, "F.SPR");
  } catch (const Failure& failure) {
    code = failure.code();
  }

  const Outcome expected = ExpectedOutcome({data, size});
  if (code != expected.code) std::abort();
  if (code == 0 || code == kSubscriptOutOfRange || code == kIllegalFunctionCall) {
    if (w.loaded_sprite != expected.block) std::abort();
  }
  const Screen& screen = code == 0 ? Drawn(expected.block) : Picture();
  if (std::memcmp(m.vga.memory.data(), screen.data(), screen.size()) != 0) std::abort();
  return 0;
}
