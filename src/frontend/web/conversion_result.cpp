/*
 * Carries the outcome of a conversion through a flat buffer and back, so that a UserError thrown
 * while packing is thrown again while unpacking. Writer and reader have to agree on the order of
 * the parts.
 */
#include "frontend/web/conversion_result.h"

#include <cstddef>
#include <string>

#include "sprconv/messages.h"

namespace {

enum Outcome : uint8_t { kConverted = 0, kRefused = 1 };

void AppendPart(std::vector<uint8_t>& packed, std::span<const uint8_t> part) {
  // Lowest byte first: a size of 300 is written as 44, 1, 0, 0.
  for (int shift = 0; shift < 32; shift += 8)
    packed.push_back(static_cast<uint8_t>(part.size() >> shift));
  packed.insert(packed.end(), part.begin(), part.end());
}

// The part at `at`, which moves past it.
std::vector<uint8_t> TakePart(std::span<const uint8_t> packed, size_t& at) {
  size_t size = 0;
  // Each byte is widened before the shift, so that one of 128 or more does not reach an int's sign
  // bit at shift 24.
  for (int shift = 0; shift < 32; shift += 8) size |= static_cast<size_t>(packed[at++]) << shift;
  const auto part = packed.subspan(at, size);
  at += size;
  return {part.begin(), part.end()};
}

}  // namespace

std::vector<uint8_t> PackedConversion(const std::function<PicturePair()>& convert) {
  std::vector<uint8_t> packed;
  try {
    const PicturePair pair = convert();
    packed.push_back(kConverted);
    AppendPart(packed, pair.palette);
    AppendPart(packed, pair.screen_image);
  } catch (const UserError& error) {
    const std::string message = error.what();
    // Only a UserError becomes a buffer; other exceptions pass on to the caller.
    packed = {kRefused};
    AppendPart(packed, std::span(reinterpret_cast<const uint8_t*>(message.data()), message.size()));
  }
  return packed;
}

PicturePair UnpackedConversion(std::span<const uint8_t> packed) {
  size_t at = 1;
  if (packed[0] == kRefused) {
    const std::vector<uint8_t> message = TakePart(packed, at);
    throw UserError(std::string(message.begin(), message.end()));
  }
  PicturePair pair;
  pair.palette = TakePart(packed, at);
  pair.screen_image = TakePart(packed, at);
  return pair;
}
