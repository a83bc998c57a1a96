#pragma once

#include <cstdint>
#include <vector>

#include "platform/vga.h"

// The screen as a run's dump keeps it: the 64000 bytes of video memory, then the 256 colour
// registers as three 6-bit values each (red, green, blue).
std::vector<uint8_t> ScreenDump(const Vga& vga);
