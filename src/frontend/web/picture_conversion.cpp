/*
 * Chooses a picture's decoder from its leading bytes, and turns a decoded picture into the bytes
 * of a palette file and a screen image file.
 */
#include "frontend/web/picture_conversion.h"

#include <string_view>

#include "platform/vga.h"
#include "sprconv/messages.h"
#include "sprconv/own_decoders.h"
#include "sprconv/picture_signatures.h"
#include "sprconv/screen_files.h"

namespace {

// The picture library's formats that browsers decode themselves.
constexpr std::string_view kBrowserFormats[] = {"BMP", "JPEG", "WebP"};

}  // namespace

std::optional<PageDecoder> PageDecoderOf(std::span<const uint8_t> bytes) {
  const PictureFormat* format = FormatBySignature(bytes);
  if (format == nullptr) return std::nullopt;
  if (format->decoder != Decoder::kPictureLibrary) return PageDecoder::kOwn;
  for (const std::string_view name : kBrowserFormats) {
    if (name == format->name) return PageDecoder::kBrowser;
  }
  // A picture library format outside the browser's list counts as unreadable, just like an unknown
  // signature.
  return std::nullopt;
}

PicturePair ConvertPicture(const DecodedImage& decoded, const ImportOptions& options) {
  const ScreenPicture picture = ImportPicture(decoded, options);
  return {ColourBytes(picture.palette), ScreenImageBytes(picture)};
}

PicturePair ConvertInProcess(const std::string& name, std::span<const uint8_t> bytes,
                             const ImportOptions& options) {
  // The message must begin with the name and a colon, because AddUserFile cuts that many
  // characters off: six for "a.bmp".
  if (PageDecoderOf(bytes) != PageDecoder::kOwn)
    throw UserError(name + ": the browser cannot decode this picture");
  return ConvertPicture(DecodeOwnFormats(bytes, name), options);
}
