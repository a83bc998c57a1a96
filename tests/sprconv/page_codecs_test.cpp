// The page's own PNG and GIF decoders against sprconv's libpng and giflib ones on the same files,
// and its PNG and ZIP writers read back by other programs' readers.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "frontend/web/stored_png.h"
#include "frontend/web/stored_zip.h"
#include "sprconv/gif_reading.h"
#include "sprconv/inflate.h"
#include "sprconv/messages.h"
#include "sprconv/picture_decoders.h"
#include "sprconv/png_file.h"
#include "sprconv/png_reading.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// One picture for both decoders. The form of `transparency` follows the colour type: an alpha byte
// for each palette entry from 0 up, two bytes for a grey, six for an RGB colour, high byte first.
struct PngCase {
  int colour_type;
  int depth;
  bool interlaced;
  Bytes transparency;  // the tRNS chunk's data, empty for none
  int level;           // zlib's compression level
};

// Called by libpng for each piece of output. The io pointer is the Bytes given to
// png_set_write_fn, which must outlive the writing.
void Append(png_structp png, png_bytep data, png_size_t length) {
  auto* bytes = static_cast<Bytes*>(png_get_io_ptr(png));
  bytes->insert(bytes->end(), data, data + length);
}

// A 37 x 23 PNG of pseudo-random samples, written by libpng.
Bytes WritePng(const PngCase& c) {
  constexpr int kWidth = 37;
  constexpr int kHeight = 23;
  Bytes bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &bytes, Append, nullptr);
  png_set_compression_level(png, c.level);
  png_set_IHDR(png, info, kWidth, kHeight, c.depth, c.colour_type,
               c.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> colours;
  // A palette picture gets an entry for every value its samples can hold, 4 at depth 2 and 256 at
  // depth 8, so the random samples below are valid indices whatever they are.
  for (int i = 0; i < (1 << c.depth); ++i) {
    colours.push_back({static_cast<png_byte>(i * 3), static_cast<png_byte>(255 - i),
                       static_cast<png_byte>(i * 7)});
  }
  if (c.colour_type == PNG_COLOR_TYPE_PALETTE)
    png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
  png_color_16 colour_key{};
  if (!c.transparency.empty()) {
    const auto& t = c.transparency;
    if (c.colour_type != PNG_COLOR_TYPE_PALETTE) {
      // The bytes 0, 7 make the key 7, which is also the value the rows below repeat, so the grey
      // key matches real pixels.
      colour_key.gray = static_cast<png_uint_16>((t[0] << 8) | t[1]);
      colour_key.red = colour_key.gray;
      if (t.size() >= 6) {
        colour_key.green = static_cast<png_uint_16>((t[2] << 8) | t[3]);
        colour_key.blue = static_cast<png_uint_16>((t[4] << 8) | t[5]);
      }
    }
    // Both forms are passed at once: libpng takes the alpha bytes for a palette picture and the
    // colour key for the others.
    png_set_tRNS(png, info, t.data(), static_cast<int>(t.size()), &colour_key);
  }
  png_write_info(png, info);
  // Known once the header is set, as it depends on depth and channels: 37 pixels take 5 bytes at
  // 1-bit grey and 296 at 16-bit RGBA.
  const size_t row_bytes = png_get_rowbytes(png, info);
  std::vector<Bytes> rows(kHeight, Bytes(row_bytes));
  // A fixed seed and wrapping 32-bit arithmetic give the same samples on every run, so a failure
  // can be repeated.
  uint32_t seed = 12345;
  for (Bytes& row : rows) {
    for (uint8_t& byte : row) {
      seed = seed * 1103515245 + 12345;
      // Runs of repeats, so that the compressor finds matches too.
      byte = static_cast<uint8_t>((seed >> 16) % 4 == 0 ? 7 : seed >> 24);
    }
  }
  std::vector<png_bytep> pointers;
  for (Bytes& row : rows) pointers.push_back(row.data());
  // Writing the whole image in one call lets libpng go through the seven interlace passes itself;
  // row by row, the caller would have to repeat them.
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

// Fails unless both decoders chose the same kind of result, indexed or true colour, as well as the
// same contents. Pixels that merely look alike are not enough.
void ExpectSame(const DecodedImage& expected, const DecodedImage& actual) {
  // Has to stop here on a difference, since std::get below throws if `actual` holds the other
  // kind.
  ASSERT_EQ(expected.index(), actual.index());
  if (const auto* indexed = std::get_if<IndexedImage>(&expected)) {
    const auto& other = std::get<IndexedImage>(actual);
    EXPECT_EQ(other.width, indexed->width);
    EXPECT_EQ(other.height, indexed->height);
    EXPECT_EQ(other.pixels, indexed->pixels);
    EXPECT_EQ(other.palette, indexed->palette);
    return;
  }
  const auto& rgba = std::get<RgbaImage>(expected);
  const auto& other = std::get<RgbaImage>(actual);
  EXPECT_EQ(other.width, rgba.width);
  EXPECT_EQ(other.height, rgba.height);
  EXPECT_EQ(other.rgba, rgba.rgba);
}

TEST(PageCodecs, PngDecodesAsSprconvDecodesIt) {
  // Covers all fifteen pairs of colour type and depth that PNG allows, with interlacing,
  // transparency and compression level varied among them. Level 0 stores the data uncompressed.
  const PngCase cases[] = {
      {PNG_COLOR_TYPE_PALETTE, 8, false, {}, 9},
      {PNG_COLOR_TYPE_PALETTE, 8, false, {255, 255, 0}, 6},  // one transparent entry: indices
      {PNG_COLOR_TYPE_PALETTE, 8, true, {255, 128}, 1},      // a translucent one: true colour
      {PNG_COLOR_TYPE_PALETTE, 8, false, {0, 0}, 0},         // two transparent: true colour
      {PNG_COLOR_TYPE_PALETTE, 4, true, {}, 9},
      {PNG_COLOR_TYPE_PALETTE, 2, false, {}, 9},
      {PNG_COLOR_TYPE_PALETTE, 1, false, {}, 0},
      {PNG_COLOR_TYPE_GRAY, 1, false, {}, 9},
      {PNG_COLOR_TYPE_GRAY, 2, true, {}, 9},
      {PNG_COLOR_TYPE_GRAY, 4, false, {}, 9},
      {PNG_COLOR_TYPE_GRAY, 8, false, {}, 9},
      {PNG_COLOR_TYPE_GRAY, 16, true, {}, 9},
      {PNG_COLOR_TYPE_GRAY, 8, false, {0, 7}, 9},  // a transparent grey: true colour
      {PNG_COLOR_TYPE_RGB, 8, false, {}, 9},
      {PNG_COLOR_TYPE_RGB, 8, true, {0, 7, 0, 7, 0, 7}, 1},
      {PNG_COLOR_TYPE_RGB, 16, false, {}, 9},
      {PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {}, 9},
      {PNG_COLOR_TYPE_GRAY_ALPHA, 16, true, {}, 9},
      {PNG_COLOR_TYPE_RGB_ALPHA, 8, true, {}, 9},
      {PNG_COLOR_TYPE_RGB_ALPHA, 16, false, {}, 0},
  };
  for (const PngCase& c : cases) {
    // ExpectSame reports its own lines, so the trace is what tells which case failed.
    SCOPED_TRACE("colour type " + std::to_string(c.colour_type) + ", depth " +
                 std::to_string(c.depth) + (c.interlaced ? ", interlaced" : ""));
    const Bytes png = WritePng(c);
    ExpectSame(DecodePng(png, "a.png"), ReadPng(png, "a.png"));
  }
}

TEST(PageCodecs, RealPicturesDecodeAsSprconvDecodesThem) {
  const fs::path folder = SPRCUT_REALDATA_DIR;
  // The pictures are optional, so a missing folder skips the test rather than failing it.
  if (!fs::exists(folder)) GTEST_SKIP() << "no real picture files at " << folder;
  for (const char* name : {"frozenbubble_back_start.png", "tecnoballz_all_sprites.png"}) {
    SCOPED_TRACE(name);
    const Bytes png = ReadBytes(folder / name);
    ExpectSame(DecodePng(png, name), ReadPng(png, name));
  }
}

// A PNG cut short or with a byte changed is refused, as sprconv refuses it.
TEST(PageCodecs, BrokenPngsAreRefusedAsSprconvRefusesThem) {
  const Bytes png = WritePng({PNG_COLOR_TYPE_PALETTE, 8, false, {}, 9});
  // Three kinds of damage: the second half gone, nothing left but the 8-byte signature, and one
  // bit flipped.
  const std::function<Bytes()> broken[] = {
      [&] { return Bytes(png.begin(), png.begin() + static_cast<long>(png.size() / 2)); },
      [&] { return Bytes(png.begin(), png.begin() + 8); },
      [&] {
        Bytes changed = png;
        // The file ends with a 12-byte IEND chunk, and before it the 4-byte CRC of the pixel data,
        // so 30 bytes from the end is 14 bytes before that CRC. The chunk lengths stay intact.
        changed[png.size() - 30] ^= 0x40;  // inside the pixel data: its CRC fails
        return changed;
      },
  };
  for (const auto& make : broken) {
    const Bytes bytes = make();
    EXPECT_THROW(DecodePng(bytes, "a.png"), UserError);
    EXPECT_THROW(ReadPng(bytes, "a.png"), UserError);
  }
}

// The write callback for giflib, which takes a returned count other than `length` as a failed
// write. UserData is the Bytes given to EGifOpen.
int AppendGif(GifFileType* gif, const GifByteType* data, int length) {
  auto* bytes = static_cast<Bytes*>(gif->UserData);
  bytes->insert(bytes->end(), data, data + length);
  return length;
}

// A GIF written by giflib, its LZW codes growing to 12 bits: a global palette, a comment before
// the first frame, and that frame at an offset, with a palette of its own where asked.
Bytes WriteGif(int width, int height, bool interlaced, bool local_palette) {
  Bytes bytes;
  int error = 0;
  GifFileType* gif = EGifOpen(&bytes, AppendGif, &error);
  std::vector<GifColorType> colours(256);
  for (int i = 0; i < 256; ++i) {
    colours[i] = {static_cast<GifByteType>(i), static_cast<GifByteType>(i * 5),
                  static_cast<GifByteType>(255 - i)};
  }
  ColorMapObject* global = GifMakeMapObject(256, colours.data());
  // The map object above has its own copy of the colours, so the array can be reused. Flipping
  // bits of red makes every local entry differ from the global one, 0 becoming 85, so using the
  // wrong palette shows.
  for (auto& colour : colours) colour.Red = static_cast<GifByteType>(colour.Red ^ 0x55);
  ColorMapObject* local = GifMakeMapObject(256, colours.data());
  // Selects GIF89a, the version that has comment extensions.
  EGifSetGifVersion(gif, true);
  // The screen is larger than the frame: 201 x 157 at offset 3, 4 lies on 211 x 167, leaving a
  // border on all four sides.
  EGifPutScreenDesc(gif, width + 10, height + 10, 8, 0, global);
  EGifPutComment(gif, "a comment first");
  EGifPutImageDesc(gif, 3, 4, width, height, interlaced, local_palette ? local : nullptr);
  std::vector<GifPixelType> row(width);
  std::vector<std::vector<GifPixelType>> rows(height, row);
  for (int y = 0; y < height; ++y) {
    // Gives runs of three equal pixels in a pattern that changes with the row: x 100, y 9 gives 33
    // * 10 = 330, stored as 74.
    for (int x = 0; x < width; ++x) rows[y][x] = static_cast<GifPixelType>((x / 3) * (y + 1) % 256);
  }
  // First row and step of each interlace pass. giflib writes lines in the order it gets them, so
  // the caller must do the interlacing.
  const int passes[][2] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
  if (interlaced) {
    for (const auto& [first, step] : passes) {
      for (int y = first; y < height; y += step) EGifPutLine(gif, rows[y].data(), width);
    }
  } else {
    for (auto& r : rows) EGifPutLine(gif, r.data(), width);
  }
  // Closing writes the trailer and frees `gif`. The two colour maps still belong to this function,
  // as giflib works on copies.
  EGifCloseFile(gif, &error);
  GifFreeMapObject(global);
  GifFreeMapObject(local);
  return bytes;
}

TEST(PageCodecs, GifDecodesAsSprconvDecodesIt) {
  for (const bool interlaced : {false, true}) {
    for (const bool local : {false, true}) {
      const Bytes gif = WriteGif(201, 157, interlaced, local);
      ExpectSame(DecodeGif(gif, "a.gif"), ReadGif(gif, "a.gif"));
      // Half a file ends inside the frame's data, and both decoders must refuse it rather than
      // return part of a picture.
      const Bytes cut(gif.begin(), gif.begin() + static_cast<long>(gif.size() / 2));
      EXPECT_THROW(DecodeGif(cut, "a.gif"), UserError);
      EXPECT_THROW(ReadGif(cut, "a.gif"), UserError);
    }
  }
}

// The page's PNG holds the chunks sprconv's writer gives, and its pixels inflate to the same rows.
TEST(PageCodecs, StoredPngHoldsWhatSprconvsPngHolds) {
  constexpr int kWidth = 300;
  constexpr int kHeight = 250;  // more than one stored block
  Bytes pixels(kWidth * kHeight);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 31 / 7);
  ColourTable palette{};
  for (int i = 0; i < 256; ++i)
    palette[i] = {static_cast<uint8_t>(i % 64), static_cast<uint8_t>(i / 4), 63};
  for (const std::optional<int> transparent : {std::optional<int>{}, std::optional<int>{9}}) {
    const Bytes ours = StoredIndexedPng(kWidth, kHeight, pixels, palette, transparent);
    const Bytes theirs = IndexedPngBytes(kWidth, kHeight, pixels, palette, transparent);
    // Both as chunk types and data, the pixel data inflated.
    const auto chunks = [](const Bytes& png) {
      std::vector<std::pair<std::string, Bytes>> list;
      Bytes data;
      // Starts after the 8-byte signature.
      for (size_t at = 8; at < png.size();) {
        const size_t length =
            (png[at] << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
        const std::string type(png.begin() + static_cast<long>(at + 4),
                               png.begin() + static_cast<long>(at + 8));
        const Bytes body(png.begin() + static_cast<long>(at + 8),
                         png.begin() + static_cast<long>(at + 8 + length));
        // A writer may split the pixel data over several IDAT chunks, so the parts are joined and
        // the split does not count as a difference.
        if (type == "IDAT") {
          data.insert(data.end(), body.begin(), body.end());
        } else {
          // By IEND all the pixel data is gathered. It inflates to 250 rows of 301 bytes, a filter
          // byte and 300 pixels, so 75,250 bytes, well under the limit of 1 << 20.
          if (type == "IEND") list.emplace_back("IDAT", Inflate(data, 1 << 20).value_or(Bytes{}));
          list.emplace_back(type, body);
        }
        // Besides its data a chunk has 12 bytes: length, type and CRC, 4 each.
        at += 12 + length;
      }
      return list;
    };
    EXPECT_EQ(chunks(ours), chunks(theirs));
    ExpectSame(DecodePng(theirs, "a.png"), DecodePng(ours, "a.png"));
  }
}

TEST(PageCodecs, StoredZipUnpacksToItsFiles) {
  if (std::system("unzip -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "no unzip";
  TempFolder folder;
  Bytes large(70000);
  // Mixing in the high byte makes neighbouring 256-byte stretches differ: byte 0 is 0 but byte 256
  // is 1. Lost or swapped stretches would show.
  for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<uint8_t>(i ^ (i >> 8));
  StoredZip zip;
  zip.Add("SHIP001.SPR", std::string("6\n16\n2\n"));
  zip.Add("empty.txt", Bytes{});
  zip.Add("large.bin", large);
  WriteBytes(folder.path() / "sprites.zip", zip.Finish());
  const std::string command = "cd '" + folder.path().string() + "' && unzip -qq sprites.zip -d out";
  // unzip checks each entry's CRC-32 and exits with an error on a mismatch, so this tests the
  // archive's own records before the contents are compared.
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadBytes(folder.path() / "out/SHIP001.SPR"),
            (Bytes{'6', '\n', '1', '6', '\n', '2', '\n'}));
  EXPECT_EQ(ReadBytes(folder.path() / "out/empty.txt"), Bytes{});
  EXPECT_EQ(ReadBytes(folder.path() / "out/large.bin"), large);
}

}  // namespace
