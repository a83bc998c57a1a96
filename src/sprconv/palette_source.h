#pragma once

#include <string>

#include "platform/vga.h"

// A palette as an option names it, read by what the file is: `vga` for the standard VGA
// palette, a .PAL palette file of 768 bytes, an SCI picture or an indexed picture (its palette,
// at 6 bits). Throws UserError naming what it takes for anything else, a true-colour picture
// included.
ColourTable ReadPaletteSource(const std::string& option, const std::string& path);
