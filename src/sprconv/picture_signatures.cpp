/*
 * Recognises a raster picture by its leading bytes and names the decoder for it. A fixed table
 * ties a test to each format; FormatBySignature runs the tests in table order and returns the
 * first entry that passes, and SignedFormats shows the same table. Both refer to static storage,
 * so their results stay valid after the call.
 */
#include "sprconv/picture_signatures.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

bool StartsWith(std::span<const uint8_t> bytes, std::string_view text, size_t at = 0) {
  // The length is tested first, so bytes shorter than the signature fail without a read past their
  // end.
  return bytes.size() >= at + text.size() &&
         std::memcmp(bytes.data() + at, text.data(), text.size()) == 0;
}

constexpr PictureFormat kFormats[] = {
    {"PNG", [](auto b) { return StartsWith(b, "\x89PNG"); }, Decoder::kPng},
    {"GIF (first frame)", [](auto b) { return StartsWith(b, "GIF87a") || StartsWith(b, "GIF89a"); },
     Decoder::kGif},
    {"PCX", [](auto b) { return b.size() >= 3 && b[0] == 10 && b[1] == 5 && b[2] <= 1; },
     Decoder::kPcx},
    {"BMP", [](auto b) { return StartsWith(b, "BM"); }, Decoder::kPictureLibrary},
    {"JPEG", [](auto b) { return StartsWith(b, "\xFF\xD8"); }, Decoder::kPictureLibrary},
    {"TIFF",
     [](auto b) {
       // The lengths are spelled out because a view made from the bare literal ends at its zero
       // byte: "MM\0*" would shrink to "MM".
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
       // Bytes 4 to 7 hold the length of the form, which varies, so the test steps over them.
       return StartsWith(b, "FORM") && (StartsWith(b, "ILBM", 8) || StartsWith(b, "PBM ", 8));
     },
     Decoder::kPictureLibrary},
    {"XPM", [](auto b) { return StartsWith(b, "/* XPM */"); }, Decoder::kPictureLibrary},
    {"XV", [](auto b) { return StartsWith(b, "P7 332"); }, Decoder::kPictureLibrary},
};

}  // namespace

const PictureFormat* FormatBySignature(std::span<const uint8_t> bytes) {
  const auto format = std::find_if(std::begin(kFormats), std::end(kFormats),
                                   [&](const PictureFormat& f) { return f.is(bytes); });
  return format == std::end(kFormats) ? nullptr : format;
}

std::span<const PictureFormat> SignedFormats() { return kFormats; }
