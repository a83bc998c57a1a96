// Reads arbitrary bytes as a sprite file, as many elements as its first value asks for: the
// reading ends in a block or in a Failure with 6 or 62 (the first value's own failure when that
// one is bad). A block that was read is written back as one blank or minus sign, the digits and
// a blank per value, and that text reads back as the same values.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "formats/sprite_file.h"
#include "formats/value_reader.h"
#include "platform/error.h"

namespace {

std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::string ValueText(int value) {
  return (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -value : value) + " ";
}

bool IsReadingFailure(int16_t code) { return code == kOverflow || code == kInputPastEndOfFile; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> text(data, size);
  int16_t last_index = 0;
  try {
    last_index = ValueReader(ByteFeed(text)).ReadNumber();
  } catch (const Failure& failure) {
    if (!IsReadingFailure(failure.code())) std::abort();
    try {
      ParseSpriteText(text, {});
    } catch (const Failure& again) {
      if (again.code() == failure.code()) return 0;
    }
    std::abort();
  }
  if (last_index < 0) return 0;

  std::vector<int16_t> block(static_cast<size_t>(last_index) + 1);
  try {
    ParseSpriteText(text, block);
  } catch (const Failure& failure) {
    if (!IsReadingFailure(failure.code())) std::abort();
    return 0;
  }
  std::string expected = ValueText(last_index) + "\r\n";
  for (int16_t element : block) expected += ValueText(element);
  const std::string written = SpriteFileText(last_index, block);
  if (written != expected) std::abort();
  std::vector<int16_t> again(block.size());
  ParseSpriteText(Bytes(written), again);
  if (again != block) std::abort();
  return 0;
}
