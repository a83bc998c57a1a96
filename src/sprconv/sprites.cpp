#include "sprconv/sprites.h"

#include "formats/value_reader.h"
#include "platform/error.h"
#include "services/screen.h"
#include "sprconv/messages.h"

Sprite ParseSprite(std::span<const uint8_t> bytes, const std::string& path) {
  Sprite sprite;
  try {
    ValueReader reader(ByteFeed(bytes));
    const int last_index = reader.ReadNumber();
    if (last_index < 1)
      throw UserError(path + ": a last index of " + std::to_string(last_index) +
                      " holds no image block");
    sprite.elements.resize(static_cast<size_t>(last_index) + 1);
    for (int16_t& element : sprite.elements) element = reader.ReadNumber();
  } catch (const Failure& failure) {
    throw UserError(path + ": not a sprite file (" + std::string(ErrorText(failure.code())) + ")");
  }
  // As the cutter's paste reads a block.
  const BlockSize size = BlockSizeOf(sprite.elements);
  sprite.width = size.width;
  sprite.height = size.height;
  const size_t count = static_cast<size_t>(sprite.width) * sprite.height;
  if (count == 0 || !HoldsWholeBlock(sprite.elements)) {
    throw UserError(path + ": its elements do not hold a whole image block");
  }
  sprite.pixels = UnpackBlock(sprite.elements);
  return sprite;
}
