#pragma once

#include <string>
#include <vector>

#include "platform/vga.h"
#include "sprconv/fitting.h"

// A cut's place for engines and scripts, as texture packers describe a frame of a sheet.
struct JsonFrame {
  std::string name;  // the sprite file's name
  Rect frame;        // the pixels cut, in the picture
  Rect source;       // the cell it was trimmed from; `frame` itself when not trimmed
};

// The frames, in the order given, and the picture they were cut from in the JSON hash shape:
// {"frames": {NAME: {"frame", "rotated", "trimmed", "spriteSourceSize", "sourceSize"}, ...},
// "meta": {"app", "version", "image", "format", "size", "palette"}}, the palette's values 0 to
// 63 as the colour registers hold them.
std::string CutJson(const std::vector<JsonFrame>& frames, const std::string& image,
                    const ColourTable& palette);
