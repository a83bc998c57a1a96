#pragma once

#include <string>

#include "platform/vga.h"
#include "sprconv/files.h"

// A palette as an option names it, read by what the file is: `vga` for the standard VGA
// palette, a .PAL palette file of 768 bytes, an SCI picture or an indexed picture (its palette,
// at 6 bits).

// The file of the palette `path` names, read into `inputs`: none for `vga`.
void ReadPaletteSource(const std::string& path, Inputs& inputs);

// The palette `path` names, from its file's bytes in `inputs`. Throws UserError naming what
// `option` takes for anything else, a true-colour picture included.
ColourTable PaletteSourceOf(const std::string& option, const std::string& path, Inputs& inputs);
