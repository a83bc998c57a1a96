// Writes a picture file as a PNG, twice the size, to look at the art:
//   picture_png PICTURE.SCI OUT.png
//   picture_png IMAGE.DAT PALETTE.PAL OUT.png
// or the cutter's icon in a picture's colours, black left clear, as a square desktop icon:
//   picture_png --icon ICONO.DAT PICTURE.SCI OUT.png
#include <png.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "formats/picture_layouts.h"
#include "formats/sprite_file.h"
#include "platform/error.h"
#include "services/screen.h"

namespace {

// The full picture is drawn at kScale, each source pixel becoming a 2 x 2 square.
constexpr int kWidth = Vga::kWidth, kHeight = Vga::kHeight, kScale = 2;
constexpr int kIconSize = 128;

// An RGBA picture, row by row from the top.
struct Rgba {
  int width = 0, height = 0;
  std::vector<uint8_t> bytes;

  // The zeroed bytes make each pixel fully transparent until Square paints it; the icon's clear
  // areas depend on this. The cast makes the size multiply as size_t rather than int.
  Rgba(int w, int h) : width(w), height(h), bytes(static_cast<size_t>(w) * h * 4, 0) {}
  // Fills the scale x scale square whose top-left corner is (x, y) with colour `index` of the
  // 6-bit `palette`.
  void Square(int x, int y, int scale, const uint8_t* palette, int index) {
    // Nothing is clipped here: the caller keeps the whole square inside the picture and passes a
    // palette that reaches the three bytes of `index`.
    for (int dy = 0; dy < scale; ++dy) {
      for (int dx = 0; dx < scale; ++dx) {
        uint8_t* pixel = &bytes[((y + dy) * width + x + dx) * 4];
        // Stretches 0..63 over 0..255, multiplying first because the division is whole: 63 gives
        // 255 and 32 gives 129. The mask drops the top two bits, so the result always fits a byte.
        for (int c = 0; c < 3; ++c) pixel[c] = (palette[index * 3 + c] & 63) * 255 / 63;
        pixel[3] = 255;
      }
    }
  }
};

// A file that cannot be opened gives an empty vector, which callers catch by their size checks.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WritePng(const std::string& path, const Rgba& picture) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here, so failures in the calls below release the
  // structures, close the file and return false. Don't create objects with destructors between
  // this point and the last libpng call, as the jump would skip them.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  // Eight bits a channel with alpha matches the four bytes a pixel that Rgba stores, so rows go
  // out without conversion.
  png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < picture.height; ++y)
    png_write_row(png, &picture.bytes[static_cast<size_t>(y) * picture.width * 4]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes what is still buffered, so a full disk may show only here.
  return std::fclose(file) == 0;
}

// Takes the bytes between the header and the pixels. A short file gives an empty palette, which
// both DrawIcon and main treat as unreadable.
std::vector<uint8_t> SciPalette(const std::vector<uint8_t>& sci) {
  if (sci.size() < kSciPictureBytes) return {};
  return {sci.begin() + kSciPaletteOffset, sci.begin() + kSciPixelsOffset};
}

// The icon as large as whole multiples of its pixels allow, centred; colour 0 stays clear, as
// the panel's black is no part of the drawing.
bool DrawIcon(const std::vector<uint8_t>& icon_text, const std::vector<uint8_t>& palette,
              Rgba& out) {
  std::array<int16_t, 1301> icon{};
  try {
    ParseSpriteText(icon_text, icon);
  } catch (const Failure&) {
    return false;
  }
  // The block must be known to be whole before its size is read and its pixels are unpacked.
  if (!HoldsWholeBlock(icon) || palette.size() < kPaletteBytes) return false;
  const BlockSize size = BlockSizeOf(icon);
  const std::vector<uint8_t> pixels = UnpackBlock(icon);
  // Whole division by the longer side: a 40 x 30 icon gets scale 3, is drawn 120 x 90 and starts
  // at left 4, top 19. A side over 128 gives scale 0 and is refused.
  const int scale = kIconSize / std::max(size.width, size.height);
  if (scale == 0) return false;
  const int left = (kIconSize - size.width * scale) / 2,
            top = (kIconSize - size.height * scale) / 2;
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      const uint8_t index = pixels[y * size.width + x];
      if (index != 0) out.Square(left + x * scale, top + y * scale, scale, palette.data(), index);
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.size() == 4 && args[0] == "--icon") {
    // DrawIcon centres within kIconSize, so the picture it receives must have exactly that size.
    Rgba icon(kIconSize, kIconSize);
    if (!DrawIcon(ReadBytes(argv[2]), SciPalette(ReadBytes(argv[3])), icon)) {
      std::fputs("picture_png: the icon or the picture cannot be read\n", stderr);
      return 1;
    }
    if (!WritePng(argv[4], icon)) {
      std::fprintf(stderr, "picture_png: cannot write %s\n", argv[4]);
      return 1;
    }
    return 0;
  }
  std::vector<uint8_t> palette, pixels;
  // Both forms fill the same palette and pixels. A short input leaves one of them empty or short,
  // so a single check below covers both.
  if (argc == 3) {
    const auto sci = ReadBytes(argv[1]);
    palette = SciPalette(sci);
    if (!palette.empty())
      pixels.assign(sci.begin() + kSciPixelsOffset, sci.begin() + kSciPictureBytes);
  } else if (argc == 4) {
    const auto image = ReadBytes(argv[1]);
    palette = ReadBytes(argv[2]);
    if (image.size() >= kScreenImageHeaderBytes + Vga::kScreenBytes) {
      pixels.assign(image.begin() + kScreenImageHeaderBytes,
                    image.begin() + kScreenImageHeaderBytes + Vga::kScreenBytes);
    }
  } else {
    std::fputs(
        "usage: picture_png PICTURE.SCI OUT.png | IMAGE.DAT PALETTE.PAL OUT.png |\n"
        "       --icon ICONO.DAT PICTURE.SCI OUT.png\n",
        stderr);
    return 2;
  }
  // Longer palette files pass, and their extra bytes go unused. After this check a pixel value of
  // any size finds its colour.
  if (palette.size() < kPaletteBytes || pixels.size() < Vga::kScreenBytes) {
    std::fputs("picture_png: the picture files are too short\n", stderr);
    return 1;
  }
  Rgba picture(kWidth * kScale, kHeight * kScale);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x)
      picture.Square(x * kScale, y * kScale, kScale, palette.data(), pixels[y * kWidth + x]);
  }
  // The output is the last argument in both forms, whatever their count.
  if (!WritePng(argv[argc - 1], picture)) {
    std::fprintf(stderr, "picture_png: cannot write %s\n", argv[argc - 1]);
    return 1;
  }
  return 0;
}
