#pragma once

#include <string>

#include "platform/vga.h"

// The screen as an indexed PNG of 320 x 200: the pixels' colour indexes, and the 256 colour
// registers as its palette, scaled by ScaleColour. False when the file cannot be written.
bool WriteShot(const Vga& vga, const std::string& path);

// The screen's dump (ScreenDump) as a file. False when the file cannot be written.
bool WriteDump(const Vga& vga, const std::string& path);
