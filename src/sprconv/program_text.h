#pragma once

#include <optional>
#include <string>

#include "platform/vga.h"
#include "sprconv/sprites.h"

// A sprite as text that a program of its own takes in: BASIC DATA lines or a C header.

// Whether `name` can name the sprite in both languages: a letter, then letters and digits, short
// enough for the names made from it.
bool IsProgramName(const std::string& name);

// The name a sprite file suggests: its base name's letters and digits, after a letter.
std::string ProgramNameFor(const std::string& sprite_path);

// A fragment in QBasic's syntax: an integer array NAME% of the sprite file's last index, filled
// from DATA lines with exactly the file's values, ready for PUT in SCREEN 13; with a palette,
// the colours as DATA too and the port writes that set them.
std::string BasicFragment(const Sprite& sprite, const std::string& name,
                          const std::optional<ColourTable>& palette);

// A C99 header: NAME_WIDTH and NAME_HEIGHT, the pixels as NAME_pixels[H][W], the block as
// NAME_block[], and with a palette its 6-bit colours as NAME_palette[256][3].
std::string CHeader(const Sprite& sprite, const std::string& name,
                    const std::optional<ColourTable>& palette);
