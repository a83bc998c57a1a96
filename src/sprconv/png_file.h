#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/vga.h"

// The bytes of an 8-bit indexed PNG of these pixels (row after row from the top) with all 256
// colours of `palette`, its 6-bit values scaled to 8 bits as the screenshots scale them.
// `transparent` marks one index as fully transparent (a tRNS chunk).
std::vector<uint8_t> IndexedPngBytes(int width, int height, std::span<const uint8_t> pixels,
                                     const ColourTable& palette,
                                     std::optional<int> transparent = std::nullopt);
