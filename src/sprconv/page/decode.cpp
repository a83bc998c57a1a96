#include "sprconv/decode.h"

#include "sprconv/own_decoders.h"
#include "sprconv/picture_signatures.h"

// The page decodes the formats of our own decoders; the browser decodes others before.
DecodedImage DecodePicture(std::span<const uint8_t> bytes, const std::string& name) {
  return DecodeOwnFormats(bytes, name);
}

// Decoding it would bring the decoders into the program the page starts with; the page's
// picture program decodes the pictures the user adds.
bool IsPicture(std::span<const uint8_t> bytes, const std::string&) {
  return FormatBySignature(bytes) != nullptr;
}
