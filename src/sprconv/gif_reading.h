#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sprconv/images.h"

// GIF decoded in plain C++ for the page, as sprconv's decoder takes it: the first frame, in its
// own size, with its own palette or else the file's. Throws UserError naming the file for bytes
// it cannot decode (a frame whose data end before its pixels do among them) and for a picture
// sprconv refuses.
IndexedImage ReadGif(std::span<const uint8_t> bytes, const std::string& name);

// The rows of a frame `height` rows high in the order the file holds them, interlaced or not.
std::vector<int> GifRowOrder(int height, bool interlaced);
