#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/vga.h"

// The files the page offers for a sprite of the sprite folder, as sprconv export writes them.

struct DownloadFile {
  std::string name;
  std::vector<uint8_t> bytes;
};

// The sprite file `file_name` (NAME.SPR) as NAME.SPR itself, NAME.png (indexed, in `palette`,
// with `transparent` as its transparent index), NAME.BAS and NAME.h (with the palette, and the
// mask where `transparent` is given), NAME.BSV and, with a mask, NAMEM.BSV: the bytes of
// `sprconv export NAME.SPR --palette P --png --basic --c --bsave [--mask --bsave-mask]` for the
// palette file P of `palette`, but for the PNG, whose pixels are kept in stored deflate blocks.
// Throws UserError for a sprite file sprconv does not read.
std::vector<DownloadFile> SpriteDownloads(const std::string& file_name,
                                          std::span<const uint8_t> bytes,
                                          const ColourTable& palette,
                                          std::optional<int> transparent);
