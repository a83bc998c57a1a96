// Decodes arbitrary bytes with the page's own PNG and GIF decoders and with sprconv's: each
// either refuses them with a message or decodes them, and where both decode, to the same picture.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <variant>

#include "frontend/web/picture_conversion.h"
#include "sprconv/decode.h"
#include "sprconv/messages.h"
#include "sprconv/own_decoders.h"

namespace {

std::optional<DecodedImage> Decoded(DecodedImage (*decode)(std::span<const uint8_t>,
                                                           const std::string&),
                                    std::span<const uint8_t> bytes) {
  try {
    return decode(bytes, "in");
  } catch (const UserError&) {
    return std::nullopt;
  }
}

bool Same(const DecodedImage& a, const DecodedImage& b) {
  if (a.index() != b.index()) return false;
  if (const auto* indexed = std::get_if<IndexedImage>(&a)) {
    const auto& other = std::get<IndexedImage>(b);
    return indexed->width == other.width && indexed->height == other.height &&
           indexed->pixels == other.pixels && indexed->palette == other.palette;
  }
  const auto& rgba = std::get<RgbaImage>(a);
  const auto& other = std::get<RgbaImage>(b);
  return rgba.width == other.width && rgba.height == other.height && rgba.rgba == other.rgba;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  if (PageDecoderOf(bytes) != PageDecoder::kOwn) return 0;
  const std::optional<DecodedImage> page = Decoded(DecodeOwnFormats, bytes);
  const std::optional<DecodedImage> native = Decoded(DecodePicture, bytes);
  if (page && native && !Same(*page, *native)) std::abort();
  return 0;
}
