/*
 * Turns image blocks into sprite text and back. Reading from a channel and from memory differ only
 * in the feed given to the ValueReader and share ReadSpriteValues. Writing from the screen and
 * from a pixel array both start from SpriteLastIndex and end in SpriteFileText, so the layout is
 * the same.
 */
#include "formats/sprite_file.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "formats/value_reader.h"
#include "platform/error.h"
#include "services/screen.h"

namespace {

constexpr int kReadChannel = 6;
constexpr int kWriteChannel = 1;

// The last element a w x h block fills.
int BlockLastIndex(int width, int height) {
  return static_cast<int>(BlockElements(width, height)) - 1;
}

void ReadSpriteValues(ValueReader& reader, std::span<int16_t> block) {
  reader.ReadNumber();  // the file's own last index; the block's size decides instead
  reader.ReadNumbers(block);
}

}  // namespace

void ReadSpriteFile(FileChannels& channels, std::string_view path, std::span<int16_t> block) {
  // A read that failed earlier leaves this channel open, so it is closed before the open too.
  channels.Close(kReadChannel);
  channels.OpenForInput(kReadChannel, path);
  ValueReader reader(ChannelFeed(channels, kReadChannel));
  ReadSpriteValues(reader, block);
  channels.Close(kReadChannel);
}

void ParseSpriteText(std::span<const uint8_t> text, std::span<int16_t> block) {
  ValueReader reader(ByteFeed(text));
  ReadSpriteValues(reader, block);
}

int16_t InputNumber(FileChannels& channels, int channel) {
  ValueReader reader(ChannelFeed(channels, channel));
  return reader.ReadNumber();
}

void WriteSpriteFile(Machine& m, FileChannels& channels, std::string_view path,
                     const PixelRect& preview, int right_adjustment, int bottom_trim, int left_trim,
                     int top_trim, int work_bound) {
  int left = preview.left + left_trim;
  int top = preview.top + top_trim;
  int right = preview.right + right_adjustment;
  int bottom = preview.bottom - bottom_trim;
  // Edges are inclusive and may coincide, leaving one pixel. In a preview from 10 to 50, a left
  // trim of 5 and a right adjustment of -3 give 15 to 47, 33 columns.
  if (left < preview.left || right > preview.right || left > right || top < preview.top ||
      bottom > preview.bottom || top > bottom) {
    throw Failure(kIllegalFunctionCall);
  }
  int last_index = SpriteLastIndex(right - left + 1, bottom - top + 1);
  if (work_bound < last_index) throw Failure(kSubscriptOutOfRange);

  channels.Close(kWriteChannel);
  channels.OpenForOutput(kWriteChannel, path);
  // The zeros are what the file carries after the block's own elements.
  std::vector<int16_t> work(static_cast<size_t>(work_bound) + 1, 0);
  CaptureBlock(m, left, top, right, bottom, work);
  std::string text =
      SpriteFileText(static_cast<int16_t>(last_index), std::span(work).first(last_index + 1));
  channels.Write(kWriteChannel,
                 std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  channels.CommitOutput(kWriteChannel);
}

std::string SpriteFileText(int16_t last_index, std::span<const int16_t> elements) {
  std::string text = NumberText(last_index) + "\r\n";
  for (int16_t element : elements) text += NumberText(element);
  return text;
}

bool SpriteFileHolds(int width, int height) {
  constexpr int kLargest = INT16_MAX;
  // The sides are bounded before BlockLastIndex multiplies them; the widest block is 4095, as 4095
  // * 8 = 32760.
  return width >= 1 && height >= 1 && width <= kLargest / 8 && height <= kLargest &&
         BlockLastIndex(width, height) <= kLargest;
}

std::string SpriteFileTextOfPixels(int width, int height, std::span<const uint8_t> pixels) {
  if (!SpriteFileHolds(width, height)) throw Failure(kOverflow);
  const int rule_last_index = SpriteLastIndex(width, height);
  // For 200 x 200 the rule gives 197 * 197 + 4 - 700 = 38113, too large for 16 bits.
  const int last_index =
      rule_last_index <= INT16_MAX ? rule_last_index : BlockLastIndex(width, height);
  std::vector<int16_t> elements(static_cast<size_t>(last_index) + 1, 0);
  PackBlock(width, height, pixels, elements);
  return SpriteFileText(static_cast<int16_t>(last_index), elements);
}

int SpriteLastIndex(int width, int height) {
  int last_index = (width - 3) * (height - 3) + 4;
  // At most one correction applies: 20 x 20 gives 293, raised to 413; 50 x 40 gives 1743, lowered
  // to 1043.
  if (last_index <= 300) last_index += 120;
  if (last_index >= 1600) last_index -= 700;
  // The rule can go negative, as for 1 x 200 (-270), so the block's own last index is the floor.
  return std::max(last_index, BlockLastIndex(width, height));
}
