#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/vga.h"

// The page's indexed PNG, with the chunks sprconv's writer gives (all 256 colours of `palette`,
// its 6-bit values scaled to 8 bits, and for `transparent` a tRNS chunk up to that index) and
// the pixels in stored deflate blocks: the page has no compressor, and the pixels are the same.
std::vector<uint8_t> StoredIndexedPng(int width, int height, std::span<const uint8_t> pixels,
                                      const ColourTable& palette,
                                      std::optional<int> transparent = std::nullopt);
