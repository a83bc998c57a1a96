#include "frontend/headless/screen_files.h"

#include <fstream>

#include "frontend/headless/png.h"

bool WriteShot(const Vga& vga, const std::string& path) {
  IndexedImage image;
  image.width = Vga::kWidth;
  image.height = Vga::kHeight;
  image.pixels.assign(vga.memory.begin(), vga.memory.begin() + Vga::kScreenBytes);
  for (const auto& colour : vga.Registers()) {
    image.palette.push_back(
        {ScaleColour(colour[0]), ScaleColour(colour[1]), ScaleColour(colour[2])});
  }
  return WriteIndexedPng(path, image);
}

bool WriteDump(const Vga& vga, const std::string& path) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(vga.memory.data()), Vga::kScreenBytes);
  for (const auto& colour : vga.Registers()) {
    file.write(reinterpret_cast<const char*>(colour.data()), colour.size());
  }
  file.close();
  return !file.fail();
}
