// Reads arbitrary bytes as a sprite file: the reading ends in a block or in a Failure with 6 or
// 62, and a block that was read comes back unchanged from the text the writer makes of it.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "formats/sprite_file.h"
#include "platform/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the block's size, so that short and long reads are both reached.
  std::vector<int16_t> block(1 + data[0]);
  std::span<const uint8_t> text(data + 1, size - 1);
  try {
    ParseSpriteText(text, block);
  } catch (const Failure& failure) {
    if (failure.code() != kOverflow && failure.code() != kInputPastEndOfFile) std::abort();
    return 0;
  }
  std::string written = SpriteFileText(static_cast<int16_t>(block.size() - 1), block);
  std::vector<int16_t> again(block.size());
  ParseSpriteText(std::span(reinterpret_cast<const uint8_t*>(written.data()), written.size()),
                  again);
  if (again != block) std::abort();
  return 0;
}
