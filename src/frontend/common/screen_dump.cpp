/*
 * Copies only the visible 64000 bytes of video memory, then appends the converted colour
 * registers.
 */
#include "frontend/common/screen_dump.h"

std::vector<uint8_t> ScreenDump(const Vga& vga) {
  std::vector<uint8_t> dump(vga.memory.begin(), vga.memory.begin() + Vga::kScreenBytes);
  const std::vector<uint8_t> colours = ColourBytes(vga.Registers());
  dump.insert(dump.end(), colours.begin(), colours.end());
  return dump;
}
