/*
 * Appends PNG chunks to a growing byte vector and converts the big-endian numbers that frame them.
 */
#include "sprconv/png_chunks.h"

#include "sprconv/crc32.h"

uint32_t BigEndian32(std::span<const uint8_t, 4> bytes) {
  return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
         bytes[3];
}

void AppendBigEndian32(std::vector<uint8_t>& bytes, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    bytes.push_back(static_cast<uint8_t>(value >> shift));
}

void AppendPngChunk(std::vector<uint8_t>& png, std::string_view type,
                    std::span<const uint8_t> data) {
  AppendBigEndian32(png, static_cast<uint32_t>(data.size()));
  const size_t type_at = png.size();
  png.insert(png.end(), type.begin(), type.end());
  png.insert(png.end(), data.begin(), data.end());
  // The CRC covers type and data but not the length, hence type_at. The view is made after the
  // inserts, which may move the storage.
  AppendBigEndian32(png, Crc32(std::span(png).subspan(type_at)));
}
