#pragma once

#include <string>

#include "platform/vga.h"

// The screen as an indexed PNG of 320 x 200: the pixels' colour indexes, and the 256 colour
// registers as its palette, scaled by ScaleColour. False when the file cannot be written.
bool WriteShot(const Vga& vga, const std::string& path);

// The screen as raw bytes: the 64000 bytes of video memory, then the 256 colour registers as
// three 6-bit values each (red, green, blue). False when the file cannot be written.
bool WriteDump(const Vga& vga, const std::string& path);
