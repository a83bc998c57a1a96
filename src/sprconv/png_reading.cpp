/*
 * Decodes a PNG held in memory to palette indices or to RGBA. ReadChunks checks the framing and
 * gathers header, palette, transparency and the joined compressed data; ReadPng inflates that
 * data, then walks it pass by pass and row by row. Unfilter restores each row in place, with the
 * restored row above as its reference, so rows must be handled in file order. PixelWriter then
 * places each pixel at its position in the full picture. KeepsIndices picks the form of the output
 * once, before the first pixel is written.
 */
#include "sprconv/png_reading.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "sprconv/crc32.h"
#include "sprconv/decode.h"
#include "sprconv/inflate.h"
#include "sprconv/picture_decoders.h"
#include "sprconv/png_chunks.h"

namespace {

enum ColourType : uint8_t { kGrey = 0, kRgb = 2, kPalette = 3, kGreyAlpha = 4, kRgba = 6 };

struct Header {
  uint32_t width = 0;
  uint32_t height = 0;
  uint8_t depth = 0;
  uint8_t colour_type = 0;
  bool interlaced = false;

  // Samples per pixel. Grey and palette pictures both have one and share the default, which would
  // also answer for an unknown colour type; ReadChunks therefore calls Valid before anything
  // relies on this.
  int Channels() const {
    switch (colour_type) {
      case kRgb:
        return 3;
      case kGreyAlpha:
        return 2;
      case kRgba:
        return 4;
      default:
        return 1;
    }
  }
  // Accepts the pairs of colour type and depth that PNG allows. Sample and EightBits count on it:
  // they handle depths of 1, 2, 4, 8 and 16 alone.
  bool Valid() const {
    switch (colour_type) {
      case kGrey:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
      case kPalette:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
      case kRgb:
      case kGreyAlpha:
      case kRgba:
        return depth == 8 || depth == 16;
      default:
        return false;
    }
  }
  size_t RowBytes(uint32_t pixels) const {
    // Rows are padded to whole bytes, so the bits are rounded up: 10 pixels of 1 bit give (10 + 7)
    // / 8 = 2 bytes.
    return (static_cast<size_t>(pixels) * Channels() * depth + 7) / 8;
  }
};

// The chunks the pixels need; the others are skipped.
struct Chunks {
  Header header;
  std::vector<std::array<uint8_t, 3>> palette;
  // Kept as raw bytes, since their meaning depends on the colour type: one alpha per palette
  // entry, or 16-bit samples naming one colour.
  std::optional<std::vector<uint8_t>> transparency;
  std::vector<uint8_t> data;
};

Chunks ReadChunks(std::span<const uint8_t> bytes, const std::string& name) {
  // Only the bytes present are compared, so a PNG cut short within its signature, or an empty
  // input, is reported as ending early and not as another kind of file.
  const size_t compared = std::min(bytes.size(), sizeof kPngSignature);
  if (!std::equal(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(compared), kPngSignature))
    ThrowUnreadable(name, "not a PNG signature");
  if (bytes.size() < sizeof kPngSignature) ThrowUnreadable(name, "the file ends early");
  Chunks chunks;
  bool seen_header = false;
  size_t at = sizeof kPngSignature;
  for (;;) {
    // A chunk takes at least 12 bytes: length, type and CRC of 4 each. This test also keeps the
    // subtraction of 12 below from wrapping round.
    if (bytes.size() - at < 12) ThrowUnreadable(name, "the file ends early");
    const uint32_t length = BigEndian32(bytes.subspan(at).first<4>());
    // The claimed length is compared with what remains, not added to the position, and every later
    // slice of this chunk relies on it.
    if (length > bytes.size() - at - 12) ThrowUnreadable(name, "the file ends early");
    const std::span<const uint8_t> typed = bytes.subspan(at + 4, 4 + length);
    const std::string type(typed.begin(), typed.begin() + 4);
    const std::span<const uint8_t> data = typed.subspan(4);
    // Bit 0x20 is what makes an ASCII letter lower case. A capital first letter, as in IDAT, marks
    // a chunk the picture cannot do without; tRNS starts with a small one.
    const bool critical = (type[0] & 0x20) == 0;
    const bool intact = Crc32(typed) == BigEndian32(bytes.subspan(at + 8 + length).first<4>());
    at += 12 + length;
    if (!intact) {
      if (critical) ThrowUnreadable(name, type + ": CRC error");
      // A damaged ancillary chunk is passed over as if absent. For tRNS that means the picture is
      // read as having no transparency.
      continue;
    }
    if (!seen_header && type != "IHDR") ThrowUnreadable(name, "IHDR: missing");
    if (type == "IHDR") {
      if (seen_header || length != 13) ThrowUnreadable(name, "IHDR: invalid");
      Header& header = chunks.header;
      header.width = BigEndian32(data.first<4>());
      header.height = BigEndian32(data.subspan(4).first<4>());
      header.depth = data[8];
      header.colour_type = data[9];
      header.interlaced = data[12] == 1;
      // Compression and filter method have 0 as their one accepted value; interlacing is 0 for
      // none or 1 for Adam7.
      if (!header.Valid() || data[10] != 0 || data[11] != 0 || data[12] > 1)
        ThrowUnreadable(name, "IHDR: invalid");
      // The size is checked before any buffer is sized from it.
      CheckPictureSize(header.width, header.height, name);
      seen_header = true;
    } else if (type == "PLTE") {
      if (length % 3 != 0 || length == 0 || length > 768) ThrowUnreadable(name, "PLTE: invalid");
      for (size_t i = 0; i < length; i += 3)
        chunks.palette.push_back({data[i], data[i + 1], data[i + 2]});
    } else if (type == "tRNS") {
      chunks.transparency.emplace(data.begin(), data.end());
    } else if (type == "IDAT") {
      // The compressed stream may be split at any byte, so the pieces are joined in file order and
      // inflated as one.
      chunks.data.insert(chunks.data.end(), data.begin(), data.end());
    } else if (type == "IEND") {
      break;
    } else if (critical) {
      ThrowUnreadable(name, type + ": unknown critical chunk");
    }
  }
  if (chunks.header.colour_type == kPalette && chunks.palette.empty())
    ThrowUnreadable(name, "PLTE: missing");
  if (chunks.data.empty()) ThrowUnreadable(name, "IDAT: missing");
  return chunks;
}

// Whether the picture comes as indices, as sprconv's decoder decides it.
bool KeepsIndices(const Chunks& chunks) {
  // Indexed output carries no alpha, so a grey picture with transparency needs RGBA. Palette
  // alphas of 255, 0, 255 still give indices, whereas 0, 0 or a single 128 do not.
  if (chunks.header.colour_type == kGrey) return !chunks.transparency;
  if (chunks.header.colour_type != kPalette) return false;
  if (!chunks.transparency) return true;
  int transparent = 0;
  for (const uint8_t alpha : *chunks.transparency) {
    if (alpha == 0) {
      ++transparent;
    } else if (alpha != 255) {
      return false;
    }
  }
  return transparent <= 1;
}

// One pass of the picture: the whole of it, or one of Adam7's seven.
struct Pass {
  // The pass holds the pixels at x0, x0 + dx, and so on, in the picture rows y0, y0 + dy, and so
  // on.
  uint32_t x0, y0, dx, dy;
};
constexpr Pass kWhole = {0, 0, 1, 1};
constexpr Pass kAdam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                           {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

// How many of the positions first, first + step, and so on lie below size. For size 20, first 4
// and step 8 it is (16 + 7) / 8 = 2, the positions 4 and 12; for size 4 it is 0.
uint32_t Count(uint32_t size, uint32_t first, uint32_t step) {
  return size > first ? (size - first + step - 1) / step : 0;
}

// Picks whichever of left (a), up (b) and corner (c) is nearest to a + b - c, with ties going to
// a, then b. For 100, 120 and 90 the estimate is 130, the distances are 30, 10 and 40, and the
// result is 120. The estimate can leave the range of a byte, hence int.
uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a);
  const int pb = std::abs(p - b);
  const int pc = std::abs(p - c);
  return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Undoes the filter of one row in place, given the row above (unfiltered, or zeros).
bool Unfilter(uint8_t filter, std::span<uint8_t> row, std::span<const uint8_t> above,
              size_t pixel_bytes) {
  for (size_t i = 0; i < row.size(); ++i) {
    // Neighbours are whole pixels away, not single bytes. Going left to right means row[i -
    // pixel_bytes] is already restored; to the left of the first pixel, zeros stand in.
    const int left = i >= pixel_bytes ? row[i - pixel_bytes] : 0;
    const int up = above[i];
    const int corner = i >= pixel_bytes ? above[i - pixel_bytes] : 0;
    switch (filter) {
      case 0:
        break;
      case 1:
        // Sums wrap modulo 256, as the filters require: 200 + 100 gives 44.
        row[i] = static_cast<uint8_t>(row[i] + left);
        break;
      case 2:
        row[i] = static_cast<uint8_t>(row[i] + up);
        break;
      case 3:
        // The sum is halved as an int, before any wrapping: 255 and 254 average to 254.
        row[i] = static_cast<uint8_t>(row[i] + (left + up) / 2);
        break;
      case 4:
        row[i] = static_cast<uint8_t>(row[i] + Paeth(left, up, corner));
        break;
      default:
        return false;
    }
  }
  return true;
}

// The sample `index` of a row of samples of `depth` bits.
uint16_t Sample(std::span<const uint8_t> row, size_t index, int depth) {
  if (depth == 16) return static_cast<uint16_t>((row[index * 2] << 8) | row[index * 2 + 1]);
  if (depth == 8) return row[index];
  const size_t bit = index * depth;
  // The leftmost sample sits in the highest bits. At depth 2, sample 1 starts at bit 2, so the
  // byte is shifted right by 8 - 2 - 2 = 4 and masked with 3.
  return static_cast<uint16_t>((row[bit / 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1));
}

// A sample as 8 bits: fewer bits stretched over 0 to 255, 16 cut to their high byte.
uint8_t EightBits(uint16_t sample, int depth) {
  if (depth == 16) return static_cast<uint8_t>(sample >> 8);
  // The highest sample maps to 255: at depth 2, 1 becomes 255 / 3 = 85 and 3 becomes 255. At depth
  // 8 the value is unchanged.
  return static_cast<uint8_t>(sample * 255 / ((1 << depth) - 1));
}

// Collects the output in picture order, whatever order the passes deliver the pixels in. An
// instance writes either one index or four RGBA bytes per pixel, fixed when it is built.
class PixelWriter {
 public:
  PixelWriter(const Chunks& chunks, bool indexed) : chunks_(chunks), indexed_(indexed) {
    const Header& header = chunks.header;
    bytes_.resize(static_cast<size_t>(header.width) * header.height * (indexed ? 1 : 4));
  }

  // `x` and `y` are positions in the full picture, while `column` counts pixels within the pass's
  // own row, which must already be unfiltered.
  void Put(uint32_t x, uint32_t y, std::span<const uint8_t> row, size_t column) {
    const Header& header = chunks_.header;
    const int channels = header.Channels();
    std::array<uint16_t, 4> samples{};
    for (int c = 0; c < channels; ++c)
      samples[c] = Sample(row, column * channels + c, header.depth);
    const size_t at = static_cast<size_t>(y) * header.width + x;
    if (indexed_) {
      // A palette index must stay as it is, or it would select another entry; a grey sample is
      // stretched to fit the ramp of 256 greys. At depth 4, a 7 stays 7 as an index but becomes
      // 119 as a grey.
      bytes_[at] = header.colour_type == kPalette ? static_cast<uint8_t>(samples[0])
                                                  : EightBits(samples[0], header.depth);
      return;
    }
    std::array<uint8_t, 4> rgba = Rgba(samples);
    std::copy(rgba.begin(), rgba.end(), bytes_.begin() + static_cast<ptrdiff_t>(at * 4));
  }

  std::vector<uint8_t>& bytes() { return bytes_; }

 private:
  std::array<uint8_t, 4> Rgba(const std::array<uint16_t, 4>& s) const {
    const int depth = chunks_.header.depth;
    const auto& transparency = chunks_.transparency;
    // The colour tRNS names for a grey or colour picture, compared at the file's depth.
    const auto matches = [&](int channels) {
      // A tRNS too short to name a colour matches nothing, so the pixels stay opaque.
      if (!transparency || transparency->size() < static_cast<size_t>(channels) * 2) return false;
      for (int c = 0; c < channels; ++c) {
        const int wanted = ((*transparency)[c * 2] << 8) | (*transparency)[c * 2 + 1];
        // The samples are compared before they are cut to 8 bits: 0x1234 and 0x1235 both end up as
        // 0x12, yet only the one named is transparent.
        if (s[c] != wanted) return false;
      }
      return true;
    };
    switch (chunks_.header.colour_type) {
      case kGrey: {
        const uint8_t grey = EightBits(s[0], depth);
        return {grey, grey, grey, static_cast<uint8_t>(matches(1) ? 0 : 255)};
      }
      case kGreyAlpha: {
        const uint8_t grey = EightBits(s[0], depth);
        return {grey, grey, grey, EightBits(s[1], depth)};
      }
      case kRgb:
        return {EightBits(s[0], depth), EightBits(s[1], depth), EightBits(s[2], depth),
                static_cast<uint8_t>(matches(3) ? 0 : 255)};
      case kRgba:
        return {EightBits(s[0], depth), EightBits(s[1], depth), EightBits(s[2], depth),
                EightBits(s[3], depth)};
      default: {
        // Palette pictures come here. An index beyond the palette gives black, and one beyond the
        // tRNS entries is opaque: with two alphas listed, index 3 gets 255.
        const size_t index = s[0];
        const auto colour =
            index < chunks_.palette.size() ? chunks_.palette[index] : std::array<uint8_t, 3>{};
        const uint8_t alpha =
            transparency && index < transparency->size() ? (*transparency)[index] : 255;
        return {colour[0], colour[1], colour[2], alpha};
      }
    }
  }

  // Held by reference, so the Chunks must outlive the writer.
  const Chunks& chunks_;
  bool indexed_;
  std::vector<uint8_t> bytes_;
};

}  // namespace

DecodedImage ReadPng(std::span<const uint8_t> bytes, const std::string& name) {
  const Chunks chunks = ReadChunks(bytes, name);
  const Header& header = chunks.header;
  const std::span<const Pass> passes =
      header.interlaced ? std::span<const Pass>(kAdam7) : std::span<const Pass>(&kWhole, 1);
  // The exact size of the unfiltered stream: each row has one filter byte before its pixels. A
  // plain 10 by 2 picture of 8-bit RGB needs 2 * (1 + 30) = 62 bytes.
  size_t expected = 0;
  for (const Pass& pass : passes) {
    const uint32_t columns = Count(header.width, pass.x0, pass.dx);
    if (columns > 0)
      expected += Count(header.height, pass.y0, pass.dy) * (1 + header.RowBytes(columns));
  }
  std::optional<std::vector<uint8_t>> data = Inflate(chunks.data, expected);
  if (!data) ThrowUnreadable(name, "IDAT: invalid compressed data");
  // The row loop below reads without bounds checks of its own and depends on this one.
  if (data->size() < expected) ThrowUnreadable(name, "Not enough image data");

  const bool indexed = KeepsIndices(chunks);
  PixelWriter writer(chunks, indexed);
  // The distance to the left neighbour for Unfilter, at least 1: 16-bit RGB gives 6, while 1-bit
  // grey gives 1 / 8 = 0 and is raised to 1.
  const size_t pixel_bytes = std::max<size_t>(1, header.Channels() * header.depth / 8);
  size_t at = 0;
  for (const Pass& pass : passes) {
    const uint32_t columns = Count(header.width, pass.x0, pass.dx);
    const uint32_t rows = Count(header.height, pass.y0, pass.dy);
    // A pass without columns has no bytes in the stream, not even filter bytes. The sum of
    // `expected` leaves it out in the same way; the two must agree or `at` would drift.
    if (columns == 0) continue;
    const size_t row_bytes = header.RowBytes(columns);
    // Filtering starts afresh in each pass, so its first row sees zeros above it and not the last
    // row of the pass before.
    const std::vector<uint8_t> zeros(row_bytes, 0);
    std::span<const uint8_t> above = zeros;
    for (uint32_t r = 0; r < rows; ++r) {
      const uint8_t filter = (*data)[at];
      const std::span<uint8_t> row(data->data() + at + 1, row_bytes);
      if (!Unfilter(filter, row, above, pixel_bytes))
        ThrowUnreadable(name, "bad adaptive filter value");
      for (uint32_t column = 0; column < columns; ++column)
        writer.Put(pass.x0 + column * pass.dx, pass.y0 + r * pass.dy, row, column);
      // The row was restored inside `data` itself, so it can serve as the reference for the next
      // one without a copy.
      above = row;
      at += 1 + row_bytes;
    }
  }
  if (!indexed)
    return RgbaImage{static_cast<int>(header.width), static_cast<int>(header.height),
                     std::move(writer.bytes())};
  // Only indices and colours are handed on: the one fully transparent entry a palette may have
  // keeps its colour and loses its alpha.
  IndexedImage image;
  image.width = static_cast<int>(header.width);
  image.height = static_cast<int>(header.height);
  image.pixels = std::move(writer.bytes());
  if (header.colour_type == kPalette) {
    std::copy(chunks.palette.begin(), chunks.palette.end(), image.palette.begin());
  } else {
    // Grey samples were stretched to 0 to 255 when written, so entry i is simply grey i; a 1-bit
    // picture uses entries 0 and 255 alone.
    for (int i = 0; i < 256; ++i) {
      const auto grey = static_cast<uint8_t>(i);
      image.palette[i] = {grey, grey, grey};
    }
  }
  return image;
}
