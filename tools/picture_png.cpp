// Writes a picture file as a PNG, twice the size, to look at the art:
//   picture_png PICTURE.SCI OUT.png
//   picture_png IMAGE.DAT PALETTE.PAL OUT.png
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formats/picture_layouts.h"

namespace {

constexpr int kWidth = Vga::kWidth, kHeight = Vga::kHeight, kScale = 2;

// A file that cannot be opened gives an empty vector, so main's size checks catch missing and
// short files alike.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads kWidth * kHeight pixels and up to 768 palette bytes without checking, so the caller must
// check both sizes first.
bool WritePng(const std::string& path, const uint8_t* palette, const uint8_t* pixels) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back here, where setjmp then returns nonzero.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, kWidth * kScale, kHeight * kScale, 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<uint8_t> row(kWidth * kScale * 3);
  for (int y = 0; y < kHeight * kScale; ++y) {
    for (int x = 0; x < kWidth * kScale; ++x) {
      // Integer division repeats each pixel across and down: output columns 0 and 1 both read
      // column 0, and 638 and 639 read 319.
      const uint8_t index = pixels[(y / kScale) * kWidth + x / kScale];
      // Stretches a 6-bit level to 8 bits: 0 stays 0, 32 gives 129 and 63 gives 255. The mask
      // drops the top two bits, so the result always fits a byte.
      for (int c = 0; c < 3; ++c) row[x * 3 + c] = (palette[index * 3 + c] & 63) * 255 / 63;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes what stdio still buffers, so a late write error can first show here.
  return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<uint8_t> palette, pixels;
  if (argc == 3) {
    const auto sci = ReadBytes(argv[1]);
    // A short file leaves both vectors empty for the common check below; bytes past the picture
    // are ignored.
    if (sci.size() >= kSciPictureBytes) {
      palette.assign(sci.begin() + kSciPaletteOffset, sci.begin() + kSciPixelsOffset);
      pixels.assign(sci.begin() + kSciPixelsOffset, sci.begin() + kSciPictureBytes);
    }
  } else if (argc == 4) {
    const auto image = ReadBytes(argv[1]);
    // The palette is taken whole; extra bytes do no harm, since index 255 reads no further than
    // byte 767.
    palette = ReadBytes(argv[2]);
    if (image.size() >= kScreenImageHeaderBytes + Vga::kScreenBytes) {
      pixels.assign(image.begin() + kScreenImageHeaderBytes,
                    image.begin() + kScreenImageHeaderBytes + Vga::kScreenBytes);
    }
  } else {
    std::fputs("usage: picture_png PICTURE.SCI OUT.png | IMAGE.DAT PALETTE.PAL OUT.png\n", stderr);
    return 2;
  }
  if (palette.size() < kPaletteBytes || pixels.size() < Vga::kScreenBytes) {
    std::fputs("picture_png: the picture files are too short\n", stderr);
    return 1;
  }
  // The output path is the last argument in both forms.
  if (!WritePng(argv[argc - 1], palette.data(), pixels.data())) {
    std::fprintf(stderr, "picture_png: cannot write %s\n", argv[argc - 1]);
    return 1;
  }
  return 0;
}
