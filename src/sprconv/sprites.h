#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A sprite file as a program reads it: every element after the last index, and the pixels of
// the image block they begin with.
struct Sprite {
  int width = 0;
  int height = 0;
  std::vector<int16_t> elements;  // 0 to the file's last index
  std::vector<uint8_t> pixels;    // row after row from the top
};

// The bytes of the sprite file `name` read by the cutter's number rules. Throws UserError naming
// the file for a file that ends early, a value out of range, or elements that do not hold a whole
// block.
Sprite ParseSprite(std::span<const uint8_t> bytes, const std::string& name);

// The sprite's image block: its elements without those that follow the block.
std::span<const int16_t> ImageBlock(const Sprite& sprite);
