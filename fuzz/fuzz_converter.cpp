// Runs the converter on an arbitrary source file: a full picture gives the two exact outputs,
// a short one fails with 100 and leaves them as far as the source reached.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "converter/converter.h"
#include "formats/picture_layouts.h"
#include "fuzz_input_file.h"

namespace {

std::vector<uint8_t> Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) std::abort();
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string source = WriteInput("PIC.SCI", data, size);
  static std::FILE* out = std::fopen("/dev/null", "w");
  int code = RunConverter(source, out);

  std::vector<uint8_t> palette = Contents(FuzzFolder() + "/PIC.PAL");
  std::vector<uint8_t> screen = Contents(FuzzFolder() + "/PIC.DAT");
  bool palette_read = size >= kSciPixelsOffset;
  bool complete = size >= kSciPictureBytes;
  if (code != (complete ? 0 : 100)) std::abort();
  std::vector<uint8_t> expected_palette;
  if (palette_read) expected_palette.assign(data + kSciPaletteOffset, data + kSciPixelsOffset);
  std::vector<uint8_t> expected_screen;
  if (palette_read) expected_screen.assign(kScreenImageHeader.begin(), kScreenImageHeader.end());
  if (complete)
    expected_screen.insert(expected_screen.end(), data + kSciPixelsOffset, data + kSciPictureBytes);
  if (palette != expected_palette || screen != expected_screen) std::abort();
  return 0;
}
