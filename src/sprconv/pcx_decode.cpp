// PCX, read here: the format is small, and the picture library would cost its sixty libraries'
// loading for it.
#include <algorithm>
#include <cstddef>
#include <utility>

#include "sprconv/picture_decoders.h"

namespace {

constexpr size_t kHeaderBytes = 128;
constexpr uint8_t kPaletteMark = 0x0C;
constexpr size_t kPaletteBytes = 768;

int Word(std::span<const uint8_t> bytes, size_t at) { return bytes[at] | bytes[at + 1] << 8; }

struct PcxHeader {
  bool run_length = false;
  int bits = 0;  // a pixel in one plane
  int planes = 0;
  int width = 0;
  int height = 0;
  int line_bytes = 0;  // a plane's line, padding included
};

PcxHeader ReadHeader(std::span<const uint8_t> bytes, const std::string& name) {
  if (bytes.size() < kHeaderBytes) ThrowUnreadable(name, "the file ends early");
  PcxHeader header;
  header.run_length = bytes[2] == 1;
  header.bits = bytes[3];
  header.planes = bytes[65];
  // The corners are signed.
  auto corner = [&](size_t at) { return static_cast<int16_t>(Word(bytes, at)); };
  header.width = corner(8) - corner(4) + 1;
  header.height = corner(10) - corner(6) + 1;
  header.line_bytes = Word(bytes, 66);
  const bool indexed = header.bits == 8 && header.planes == 1;
  const bool planar = header.bits == 1 && header.planes >= 1 && header.planes <= 4;
  const bool true_colour = header.bits == 8 && header.planes == 3;
  if (!indexed && !planar && !true_colour) {
    ThrowUnreadable(name, "a PCX of " + std::to_string(header.bits) + " bits in " +
                              std::to_string(header.planes) +
                              " planes; sprconv reads 8 bits in 1 or 3 planes, 1 bit in 1 to 4");
  }
  CheckPictureSize(header.width, header.height, name);
  if (static_cast<int64_t>(header.line_bytes) * 8 <
      static_cast<int64_t>(header.width) * header.bits)
    ThrowUnreadable(name, "its lines are shorter than its width");
  return header;
}

// Reads the encoded lines one at a time from `at`.
class LineReader {
 public:
  LineReader(std::span<const uint8_t> bytes, const PcxHeader& header, const std::string& name)
      : bytes_(bytes),
        run_length_(header.run_length),
        name_(name),
        line_(static_cast<size_t>(header.line_bytes) * header.planes) {}

  // The next line, all its planes one after another. A run is cut at the line's end, as the
  // format has runs end there.
  const std::vector<uint8_t>& Next() {
    for (size_t filled = 0; filled < line_.size();) {
      uint8_t value = Take();
      size_t count = 1;
      if (run_length_ && value >= 0xC0) {
        count = value & 0x3F;
        value = Take();
      }
      count = std::min(count, line_.size() - filled);
      std::fill_n(line_.begin() + static_cast<ptrdiff_t>(filled), count, value);
      filled += count;
    }
    return line_;
  }

  size_t at() const { return at_; }

 private:
  uint8_t Take() {
    if (at_ == bytes_.size()) ThrowUnreadable(name_, "the file ends early");
    return bytes_[at_++];
  }

  std::span<const uint8_t> bytes_;
  bool run_length_;
  const std::string& name_;
  std::vector<uint8_t> line_;
  size_t at_ = kHeaderBytes;
};

// The 256 colours after the picture's data, behind their mark.
void ReadEndPalette(std::span<const uint8_t> bytes, size_t at, const std::string& name,
                    IndexedImage& image) {
  const auto mark =
      std::find(bytes.begin() + static_cast<ptrdiff_t>(at), bytes.end(), kPaletteMark);
  if (bytes.end() - mark < static_cast<ptrdiff_t>(1 + kPaletteBytes))
    ThrowUnreadable(name, "the file ends before its palette");
  for (size_t i = 0; i < 256; ++i) {
    const auto colour = mark + 1 + static_cast<ptrdiff_t>(i * 3);
    image.palette[i] = {colour[0], colour[1], colour[2]};
  }
}

struct DecodedRows {
  std::vector<uint8_t> pixels;
  size_t end = 0;  // where the picture's data end
};

// The picture's rows of `pixel_bytes` a pixel, each made by `put(line, row)` from the planes of
// its line. Rows are taken in as they are read, so that a file that claims a large picture and
// ends early costs only what it held.
template <typename PutLine>
DecodedRows DecodeRows(std::span<const uint8_t> bytes, const PcxHeader& header,
                       const std::string& name, size_t pixel_bytes, PutLine put) {
  const size_t row_bytes = static_cast<size_t>(header.width) * pixel_bytes;
  LineReader lines(bytes, header, name);
  DecodedRows rows;
  rows.pixels.reserve(row_bytes * header.height);
  for (int y = 0; y < header.height; ++y) {
    const std::vector<uint8_t>& line = lines.Next();
    rows.pixels.resize(rows.pixels.size() + row_bytes);
    put(line, rows.pixels.data() + rows.pixels.size() - row_bytes);
  }
  rows.end = lines.at();
  return rows;
}

IndexedImage DecodeIndexed(std::span<const uint8_t> bytes, const PcxHeader& header,
                           const std::string& name) {
  const auto width = static_cast<size_t>(header.width);
  DecodedRows rows = DecodeRows(bytes, header, name, 1, [&](const auto& line, uint8_t* row) {
    if (header.bits == 8) {
      std::copy_n(line.begin(), width, row);
      return;
    }
    // Plane p holds bit p of each index, eight pixels a byte from the top bit.
    for (size_t x = 0; x < width; ++x) {
      uint8_t value = 0;
      for (int plane = 0; plane < header.planes; ++plane) {
        const uint8_t byte = line[plane * static_cast<size_t>(header.line_bytes) + x / 8];
        value |= static_cast<uint8_t>(((byte >> (7 - x % 8)) & 1) << plane);
      }
      row[x] = value;
    }
  });
  IndexedImage image;
  image.width = header.width;
  image.height = header.height;
  image.pixels = std::move(rows.pixels);
  if (header.bits == 8) {
    ReadEndPalette(bytes, rows.end, name, image);
  } else {
    for (size_t i = 0; i < (size_t{1} << header.planes); ++i)
      image.palette[i] = {bytes[16 + i * 3], bytes[17 + i * 3], bytes[18 + i * 3]};
  }
  return image;
}

// Three planes a line: the reds, the greens, the blues.
RgbaImage DecodeTrueColour(std::span<const uint8_t> bytes, const PcxHeader& header,
                           const std::string& name) {
  auto put = [&](const auto& line, uint8_t* row) {
    for (size_t x = 0; x < static_cast<size_t>(header.width); ++x) {
      for (size_t plane = 0; plane < 3; ++plane)
        row[x * 4 + plane] = line[plane * static_cast<size_t>(header.line_bytes) + x];
      row[x * 4 + 3] = 255;
    }
  };
  return {header.width, header.height, DecodeRows(bytes, header, name, 4, put).pixels};
}

}  // namespace

DecodedImage DecodePcx(std::span<const uint8_t> bytes, const std::string& name) {
  const PcxHeader header = ReadHeader(bytes, name);
  if (header.bits == 8 && header.planes == 3) return DecodeTrueColour(bytes, header, name);
  return DecodeIndexed(bytes, header, name);
}
