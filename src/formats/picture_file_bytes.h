#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The bytes of a screen image file and of an SCI picture for a 768-byte palette and the 64000
// pixels of the screen, with the headers the converter writes and reads.
std::vector<uint8_t> ScreenImageFileBytes(std::span<const uint8_t> pixels);
std::vector<uint8_t> SciPictureFileBytes(std::span<const uint8_t> palette,
                                         std::span<const uint8_t> pixels);
