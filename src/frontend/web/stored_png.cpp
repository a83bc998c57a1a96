/*
 * Writes an indexed PNG without compressing it. StoredIndexedPng appends the chunks in the order
 * the format demands, palette before transparency before pixels, and StoredZlib wraps the filtered
 * rows in the zlib stream that IDAT must hold.
 */
#include "frontend/web/stored_png.h"

#include <algorithm>
#include <cstddef>

#include "sprconv/inflate.h"
#include "sprconv/png_chunks.h"

namespace {

// A zlib stream of stored blocks, each of at most 65535 bytes.
std::vector<uint8_t> StoredZlib(std::span<const uint8_t> data) {
  constexpr size_t kLargestBlock = 65535;
  std::vector<uint8_t> stream = {0x78, 0x01};
  size_t at = 0;
  do {
    // For example, 70000 bytes become blocks of 65535 and 4465. As the loop tests at its end,
    // empty data still gets the one final block a stream needs.
    const size_t size = std::min(kLargestBlock, data.size() - at);
    const bool last = at + size == data.size();
    stream.push_back(last ? 1 : 0);
    const auto length = static_cast<uint16_t>(size);
    // A stored block gives its length and then the complement, low byte first, unlike the
    // big-endian checksum that ends the stream.
    for (const uint16_t value : {length, static_cast<uint16_t>(~length)}) {
      stream.push_back(static_cast<uint8_t>(value));
      stream.push_back(static_cast<uint8_t>(value >> 8));
    }
    stream.insert(stream.end(), data.begin() + static_cast<ptrdiff_t>(at),
                  data.begin() + static_cast<ptrdiff_t>(at + size));
    at += size;
  } while (at < data.size());
  AppendBigEndian32(stream, Adler32(data));
  return stream;
}

}  // namespace

std::vector<uint8_t> StoredIndexedPng(int width, int height, std::span<const uint8_t> pixels,
                                      const ColourTable& palette, std::optional<int> transparent) {
  std::vector<uint8_t> png(std::begin(kPngSignature), std::end(kPngSignature));
  std::vector<uint8_t> header;
  AppendBigEndian32(header, static_cast<uint32_t>(width));
  AppendBigEndian32(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, 3, 0, 0, 0});  // 8-bit palette, no interlace
  AppendPngChunk(png, "IHDR", header);

  std::vector<uint8_t> colours;
  for (const auto& colour : palette) {
    for (const uint8_t value : colour) colours.push_back(ScaleColour(value));
  }
  AppendPngChunk(png, "PLTE", colours);
  if (transparent) {
    // Index 5 gives five opaque entries and a 0; PNG treats colours past the end of the chunk as
    // opaque.
    std::vector<uint8_t> alphas(static_cast<size_t>(*transparent) + 1, 255);
    alphas.back() = 0;
    AppendPngChunk(png, "tRNS", alphas);
  }

  // Each row after its filter byte, 0 (none).
  std::vector<uint8_t> rows;
  // The extra byte per row is for the filter type.
  rows.reserve(static_cast<size_t>(width + 1) * height);
  for (int y = 0; y < height; ++y) {
    rows.push_back(0);
    const auto row = pixels.subspan(static_cast<size_t>(y) * width, width);
    rows.insert(rows.end(), row.begin(), row.end());
  }
  AppendPngChunk(png, "IDAT", StoredZlib(rows));
  AppendPngChunk(png, "IEND", {});
  return png;
}
