/*
 * Chooses a decoder for a picture from its signature and hands the bytes over. The file's name is
 * consulted only when no signature matches, so a PNG named .TGA is still decoded as a PNG.
 */
#include "sprconv/decode.h"

#include "platform/letter_case.h"
#include "sprconv/messages.h"
#include "sprconv/picture_decoders.h"
#include "sprconv/picture_signatures.h"

namespace {

// TGA has no signature: a file that none of the others claims is taken as one by its name.
constexpr const char* kTga = "TGA";

// Takes the text after the last dot in any letter case: "A.B.Tga" passes, and a name without a dot
// does not.
bool HasTgaExtension(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  return dot != std::string::npos && dos::AsciiLower(name.substr(dot + 1)) == "tga";
}

}  // namespace

DecodedImage DecodePicture(std::span<const uint8_t> bytes, const std::string& name) {
  const PictureFormat* format = FormatBySignature(bytes);
  if (format == nullptr) {
    if (HasTgaExtension(name)) return DecodeWithPictureLibrary(bytes, name, true);
    ThrowUnreadable(name, "not in a format it reads");
  }
  switch (format->decoder) {
    case Decoder::kPng:
      return DecodePng(bytes, name);
    case Decoder::kGif:
      return DecodeGif(bytes, name);
    case Decoder::kPcx:
      return DecodePcx(bytes, name);
    case Decoder::kPictureLibrary:
      break;
  }
  return DecodeWithPictureLibrary(bytes, name, false);
}

// Decodes the whole picture and drops the result, so it costs as much as DecodePicture, and a
// picture with a known signature but damaged data gives false. Exceptions other than UserError go
// on to the caller.
bool IsPicture(std::span<const uint8_t> bytes, const std::string& name) {
  try {
    DecodePicture(bytes, name);
    return true;
  } catch (const UserError&) {
    return false;
  }
}

std::vector<std::string> DecodableFormats() {
  std::vector<std::string> names;
  for (const PictureFormat& format : SignedFormats()) names.emplace_back(format.name);
  // Added by hand, since the table of signatures cannot list it.
  names.emplace_back(kTga);
  return names;
}
