// Runs the converter on arbitrary bytes as its source: a picture of 64778 bytes or more gives the
// palette and the header and pixels of the screen image, byte for byte from their places in the
// source, and prints nothing; a shorter one fails with 100 and a failure line, leaving the
// outputs of the input before it as they were, and nothing beside them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "converter/converter.h"
#include "formats/picture_layouts.h"
#include "scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteInput("PIC.SCI", {data, size});
  const std::vector<uint8_t> palette_before = ReadOutput("PIC.PAL");
  const std::vector<uint8_t> screen_before = ReadOutput("PIC.DAT");
  char message[128] = {};
  std::FILE* out = fmemopen(message, sizeof message - 1, "w");
  const int code = RunConverter("PIC.SCI", out);
  std::fclose(out);

  const bool complete = size >= kSciPictureBytes;
  if (code != (complete ? 0 : 100)) std::abort();
  if (std::string_view(message).starts_with("Runtime error 100 at ") == complete) std::abort();
  if (complete && message[0] != '\0') std::abort();

  std::vector<uint8_t> palette = palette_before;
  std::vector<uint8_t> screen = screen_before;
  if (complete) {
    palette.assign(data + kSciPaletteOffset, data + kSciPixelsOffset);
    screen.assign(kScreenImageHeader.begin(), kScreenImageHeader.end());
    screen.insert(screen.end(), data + kSciPixelsOffset, data + kSciPictureBytes);
  }
  if (ReadOutput("PIC.PAL") != palette || ReadOutput("PIC.DAT") != screen) std::abort();
  // Nothing is left beside them, a temporary of a failed run least of all.
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    if (name != "PIC.SCI" && name != "PIC.PAL" && name != "PIC.DAT") std::abort();
  }
  return 0;
}
