#include "sprconv/decode.h"

#include <algorithm>
#include <cstring>

#include "platform/letter_case.h"
#include "sprconv/messages.h"
#include "sprconv/picture_decoders.h"

namespace {

bool StartsWith(std::span<const uint8_t> bytes, std::string_view text, size_t at = 0) {
  return bytes.size() >= at + text.size() &&
         std::memcmp(bytes.data() + at, text.data(), text.size()) == 0;
}

enum class Decoder { kPng, kGif, kPcx, kPictureLibrary };

// The raster formats decoded, each known by its signature.
struct Format {
  const char* name;
  bool (*is)(std::span<const uint8_t>);
  Decoder decoder;
};
constexpr Format kFormats[] = {
    {"PNG", [](auto b) { return StartsWith(b, "\x89PNG"); }, Decoder::kPng},
    {"GIF (first frame)", [](auto b) { return StartsWith(b, "GIF87a") || StartsWith(b, "GIF89a"); },
     Decoder::kGif},
    {"PCX", [](auto b) { return b.size() >= 3 && b[0] == 10 && b[1] == 5 && b[2] <= 1; },
     Decoder::kPcx},
    {"BMP", [](auto b) { return StartsWith(b, "BM"); }, Decoder::kPictureLibrary},
    {"JPEG", [](auto b) { return StartsWith(b, "\xFF\xD8"); }, Decoder::kPictureLibrary},
    {"TIFF",
     [](auto b) {
       return StartsWith(b, {"II*\0", 4}) || StartsWith(b, {"MM\0*", 4});
     },
     Decoder::kPictureLibrary},
    {"WebP", [](auto b) { return StartsWith(b, "RIFF") && StartsWith(b, "WEBP", 8); },
     Decoder::kPictureLibrary},
    {"QOI", [](auto b) { return StartsWith(b, "qoif"); }, Decoder::kPictureLibrary},
    {"PNM", [](auto b) { return b.size() >= 2 && b[0] == 'P' && b[1] >= '1' && b[1] <= '6'; },
     Decoder::kPictureLibrary},
    {"LBM",
     [](auto b) {
       return StartsWith(b, "FORM") && (StartsWith(b, "ILBM", 8) || StartsWith(b, "PBM ", 8));
     },
     Decoder::kPictureLibrary},
    {"XPM", [](auto b) { return StartsWith(b, "/* XPM */"); }, Decoder::kPictureLibrary},
    {"XV", [](auto b) { return StartsWith(b, "P7 332"); }, Decoder::kPictureLibrary},
};
// TGA has no signature: a file that none of the others claims is taken as one by its name.
constexpr const char* kTga = "TGA";

bool HasTgaExtension(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  return dot != std::string::npos && dos::AsciiLower(name.substr(dot + 1)) == "tga";
}

}  // namespace

void ThrowUnreadable(const std::string& name, const std::string& reason) {
  throw UserError(name + ": not a picture sprconv can read (" + reason + ")");
}

void ThrowTooLarge(const std::string& name) {
  throw UserError(name + ": the picture is larger than the " +
                  std::to_string(kLargestPicturePixels) + " pixels sprconv takes");
}

void CheckPictureSize(int64_t width, int64_t height, const std::string& name) {
  if (width < 1 || height < 1) throw UserError(name + ": the picture has no pixels");
  if (width * height > kLargestPicturePixels) ThrowTooLarge(name);
}

DecodedImage DecodePicture(std::span<const uint8_t> bytes, const std::string& name) {
  const auto format = std::find_if(std::begin(kFormats), std::end(kFormats),
                                   [&](const Format& f) { return f.is(bytes); });
  if (format == std::end(kFormats)) {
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

std::vector<std::string> DecodableFormats() {
  std::vector<std::string> names;
  for (const Format& format : kFormats) names.emplace_back(format.name);
  names.emplace_back(kTga);
  return names;
}
