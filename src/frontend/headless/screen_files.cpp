/*
 * Saves the emulated screen to disk, either as a PNG built from video memory and the scaled colour
 * registers or as a raw dump.
 */
#include "frontend/headless/screen_files.h"

#include <fstream>

#include "frontend/common/screen_dump.h"
#include "frontend/headless/png.h"

bool WriteShot(const Vga& vga, const std::string& path) {
  IndexedPng image;
  image.width = Vga::kWidth;
  image.height = Vga::kHeight;
  image.pixels.assign(vga.memory.begin(), vga.memory.begin() + Vga::kScreenBytes);
  const ColourTable colours = ScaleColours(vga.Registers());
  image.palette.assign(colours.begin(), colours.end());
  return WriteIndexedPng(path, image);
}

bool WriteDump(const Vga& vga, const std::string& path) {
  const std::vector<uint8_t> dump = ScreenDump(vga);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(dump.data()), static_cast<std::streamsize>(dump.size()));
  // Closing flushes the buffered bytes, so it must come before the test of fail().
  file.close();
  return !file.fail();
}
