/*
 * Chooses a decoder by the signature in the bytes; the name is handed on and plays no part in the
 * choice.
 */
#include "sprconv/own_decoders.h"

#include "sprconv/gif_reading.h"
#include "sprconv/picture_decoders.h"
#include "sprconv/picture_signatures.h"
#include "sprconv/png_reading.h"

DecodedImage DecodeOwnFormats(std::span<const uint8_t> bytes, const std::string& name) {
  const PictureFormat* format = FormatBySignature(bytes);
  switch (format != nullptr ? format->decoder : Decoder::kPictureLibrary) {
    case Decoder::kPng:
      return ReadPng(bytes, name);
    case Decoder::kGif:
      return ReadGif(bytes, name);
    case Decoder::kPcx:
      return DecodePcx(bytes, name);
    case Decoder::kPictureLibrary:
      break;
  }
  // Reached both for an unknown signature and for a known format that is marked for the picture
  // library.
  ThrowUnreadable(name, "not in a format it reads");
}
