#include "sprconv/decode.h"

#include "sprconv/own_decoders.h"

// The page decodes the formats of our own decoders; the browser decodes others before.
DecodedImage DecodePicture(std::span<const uint8_t> bytes, const std::string& name) {
  return DecodeOwnFormats(bytes, name);
}
