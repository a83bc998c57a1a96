#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/vga.h"
#include "sprconv/sprites.h"

// A sprite as text that a program of its own takes in: BASIC DATA lines or a C header.

// Whether `name` can name the sprite in both languages: a letter, then letters and digits, short
// enough for the names made from it.
bool IsProgramName(const std::string& name);

// The name a sprite file suggests: its base name's letters and digits, after a letter.
std::string ProgramNameFor(const std::string& sprite_path);

// A sprite as a program draws it: opaque, or over a background through an AND mask, a block of
// the same size with 255 where the sprite is transparent and 0 elsewhere.
struct ProgramSprite {
  Sprite sprite;
  std::optional<Sprite> mask;
};

// The sprite with its pixels of `transparent` made 0, so that OR leaves the background there,
// and its mask, with zeros after its block as long as the sprite's elements go on.
ProgramSprite MaskedSprite(const Sprite& sprite, uint8_t transparent);

// The BSAVE files a BASIC fragment loads its arrays from instead of DATA lines; `mask` for a
// sprite with a mask.
struct BloadFiles {
  std::string sprite;
  std::string mask;
};

// A fragment in QBasic's syntax: an integer array NAME% of the sprite file's last index, filled
// from DATA lines with exactly the file's values, ready for PUT in SCREEN 13; with a mask, the
// mask as NAMEM% beside it; with BSAVE files, arrays of the image block alone, loaded by BLOAD;
// with a palette, the colours as DATA too and the port writes that set them.
std::string BasicFragment(const ProgramSprite& sprite, const std::string& name,
                          const std::optional<ColourTable>& palette,
                          const std::optional<BloadFiles>& bload);

// A C99 header: NAME_WIDTH and NAME_HEIGHT, the pixels as NAME_pixels[H][W], the block as
// NAME_block[], with a mask the same as NAME_mask[H][W] and NAME_mask_block[], and with a
// palette its 6-bit colours as NAME_palette[256][3].
std::string CHeader(const ProgramSprite& sprite, const std::string& name,
                    const std::optional<ColourTable>& palette);
