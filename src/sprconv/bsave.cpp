/*
 * Builds the whole file in memory, a seven-byte header followed by two bytes for each element,
 * with one helper writing both the header's words and the elements.
 */
#include "sprconv/bsave.h"

#include <string>

#include "sprconv/messages.h"

namespace {

constexpr uint8_t kBsaveFlag = 0xFD;
constexpr size_t kLongestBsave = 0xFFFF;

void Append16(std::vector<uint8_t>& bytes, unsigned value) {
  bytes.push_back(static_cast<uint8_t>(value & 0xFF));
  bytes.push_back(static_cast<uint8_t>(value >> 8));
}

}  // namespace

std::vector<uint8_t> BsaveBytes(std::span<const int16_t> elements) {
  const size_t length = elements.size() * 2;
  // The bound is in bytes: 32767 elements (65534 bytes) pass, and 32768 (65536 bytes) are refused
  // before the length is cut to 16 bits.
  if (length > kLongestBsave) {
    throw UserError("an array of " + std::to_string(length) + " bytes is longer than the " +
                    std::to_string(kLongestBsave) + " a BSAVE file holds");
  }
  std::vector<uint8_t> bytes = {kBsaveFlag};
  Append16(bytes, 0);
  Append16(bytes, 0);
  Append16(bytes, static_cast<unsigned>(length));
  for (int16_t element : elements) Append16(bytes, static_cast<uint16_t>(element));
  return bytes;
}
