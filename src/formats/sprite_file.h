#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/file_channels.h"
#include "platform/machine.h"
#include "services/screen.h"

// A sprite file is one image block as text: the last index n, then the block's elements 0 to n,
// all signed 16-bit numbers.

// Fills every element of `block` from the sprite file at `path`, on channel 6. The file's own
// last index is read and dropped: the size of `block` decides how many elements are read.
// Fails with the open's code (53, 76, ...), 62 when the file ends too early, 6 for a value out of
// range; the elements read before a failure keep their new values and channel 6 stays open.
void ReadSpriteFile(FileChannels& channels, std::string_view path, std::span<int16_t> block);

// The same reading over bytes in memory, for callers that already hold the text.
void ParseSpriteText(std::span<const uint8_t> text, std::span<int16_t> block);

// Captures the part of the `preview` on the screen that the four edge values leave (the right
// adjustment moves the right edge, 0 or less; the trims move the other three edges inwards) and
// writes it as a sprite file on channel 1. Edges that leave the preview or give no rectangle fail
// with 5, and a work bound below the last index to be written with 9, both before anything is
// opened. The new text replaces the old file only once it is written whole, so a failed save
// never destroys the sprite that was there.
void WriteSpriteFile(Machine& m, FileChannels& channels, std::string_view path,
                     const PixelRect& preview, int right_adjustment, int bottom_trim, int left_trim,
                     int top_trim, int work_bound);

// The next value of the file open for input on `channel`, by the sprite file's number rules.
// The reader reads the file ahead a chunk at a time, so what follows the value is gone from the
// channel: it suits reading a single value per open.
int16_t InputNumber(FileChannels& channels, int channel);

// The exact text the writer puts in a sprite file: the last index and a line end, then each
// element on one line.
std::string SpriteFileText(int16_t last_index, std::span<const int16_t> elements);

// Whether a sprite file can hold a block of w x h pixels: its width in bits, its height and its
// last index are all 16-bit values.
bool SpriteFileHolds(int width, int height);

// The text of a sprite file that holds the w x h `pixels` (row by row from the top), as
// WriteSpriteFile writes a rectangle of that size. A block too large for the rule's last index
// to be a 16-bit value gets its own last index instead. Fails with 6 where SpriteFileHolds does
// not hold.
std::string SpriteFileTextOfPixels(int width, int height, std::span<const uint8_t> pixels);

// The last index written for a w x h rectangle. It nearly always exceeds the block's own last
// index, so files carry zeros after the block; the rule is kept because loaders size their
// arrays from it.
int SpriteLastIndex(int width, int height);
