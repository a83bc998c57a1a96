#include "sprconv/sprites.h"

#include "formats/value_reader.h"
#include "platform/error.h"
#include "services/screen.h"
#include "sprconv/decode.h"
#include "sprconv/messages.h"

namespace {

// Refuses a file that is no sprite file, naming a picture as what it is: a picture given where
// a sprite file belongs reads as numbers of nothing in particular.
[[noreturn]] void ThrowNotSprite(const std::string& path, std::span<const uint8_t> bytes,
                                 const std::string& reason) {
  if (IsPicture(bytes, path)) {
    throw UserError(path + ": a picture, not a sprite file (the text the cutter's S writes); " +
                    "sprconv sprite makes a sprite file of a picture");
  }
  throw UserError(path + ": " + reason);
}

}  // namespace

Sprite ParseSprite(std::span<const uint8_t> bytes, const std::string& path) {
  Sprite sprite;
  try {
    ValueReader reader(ByteFeed(bytes));
    const int last_index = reader.ReadNumber();
    if (last_index < 1) {
      ThrowNotSprite(path, bytes,
                     "a last index of " + std::to_string(last_index) + " holds no image block");
    }
    sprite.elements.resize(static_cast<size_t>(last_index) + 1);
    reader.ReadNumbers(sprite.elements);
  } catch (const Failure& failure) {
    ThrowNotSprite(path, bytes,
                   "not a sprite file (" + std::string(ErrorText(failure.code())) + ")");
  }
  // As the cutter's paste reads a block.
  const BlockSize size = BlockSizeOf(sprite.elements);
  sprite.width = size.width;
  sprite.height = size.height;
  const size_t count = static_cast<size_t>(sprite.width) * sprite.height;
  if (count == 0 || !HoldsWholeBlock(sprite.elements)) {
    ThrowNotSprite(path, bytes, "its elements do not hold a whole image block");
  }
  sprite.pixels = UnpackBlock(sprite.elements);
  return sprite;
}

std::span<const int16_t> ImageBlock(const Sprite& sprite) {
  return std::span(sprite.elements).first(BlockElements(sprite.width, sprite.height));
}
