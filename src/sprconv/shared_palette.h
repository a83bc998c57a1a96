#pragma once

#include <vector>

#include "platform/vga.h"
#include "sprconv/images.h"

// The most colours a shared palette chooses: all but the entries an import keeps.
constexpr int kSharedColours = 256 - 7;

// One palette for all the pictures (opaque), so that each put onto it looks as good as one
// palette for all of them can make it: the entries an import keeps as it keeps them, and at most
// `colours` (1 to kSharedColours) chosen from the colours of all the pictures together, at 6
// bits, in the other entries from the lowest. Entries left over are black.
ColourTable SharedPalette(const std::vector<RgbaImage>& pictures, int colours);
