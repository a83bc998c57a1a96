/*
 * Recognises screen pictures by extension, gathers the bytes of their files and turns them into a
 * palette and pixels, or turns such a picture back into file bytes. Either name of a pair leads to
 * both files, because the two paths are built anew from the part before the extension. Reading
 * goes through the caller's Inputs, and nothing is written to disk here.
 */
#include "sprconv/screen_files.h"

#include <algorithm>

#include "formats/picture_file_bytes.h"
#include "formats/picture_layouts.h"
#include "platform/error.h"
#include "sprconv/messages.h"

namespace {

std::string ExtensionOf(const std::string& path) {
  const size_t dot = path.find_last_of('.');
  const size_t separator = path.find_last_of("/\\");
  // A dot before the last separator belongs to a folder, so "art.old/SUN" has no extension.
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return "";
  return path.substr(dot + 1);
}

bool HasExtension(const std::string& path, const char* extension) {
  return dos::SameName(ExtensionOf(path), extension);
}

// The installation's files are read as the cutter's loaders read them, from the bytes alone.
ScreenPicture ParsePair(std::span<const uint8_t> palette, std::span<const uint8_t> image,
                        const std::string& image_path) {
  ScreenPicture picture;
  // Outside the try block, so a failure in the palette is not reported under the image's path.
  picture.palette = PaletteFileColours(palette);
  try {
    const std::span<const uint8_t> data = ScreenImageData(image);
    // Copies no more than the picture has room for: surplus data is dropped, and after short data
    // the remaining pixels stay as they were set up.
    std::copy_n(data.begin(), std::min(data.size(), picture.pixels.size()), picture.pixels.begin());
  } catch (const Failure& failure) {
    throw UserError(image_path + ": cannot read it as a screen image file (" +
                    std::string(ErrorText(failure.code())) + ")");
  }
  return picture;
}

ScreenPicture ParseSci(std::span<const uint8_t> bytes, const std::string& path) {
  // Must come before the subspan and the copy, which do not check the length themselves. A longer
  // file is accepted.
  if (bytes.size() < kSciPictureBytes) {
    throw UserError(path + ": an SCI picture of " + std::to_string(bytes.size()) +
                    " bytes; it needs " + std::to_string(kSciPictureBytes));
  }
  ScreenPicture picture;
  picture.palette = PaletteFileColours(std::span(bytes).subspan(kSciPaletteOffset, kPaletteBytes));
  std::copy_n(bytes.begin() + kSciPixelsOffset, picture.pixels.size(), picture.pixels.begin());
  return picture;
}

}  // namespace

bool IsScreenPictureName(const std::string& path) {
  return HasExtension(path, "SCI") || HasExtension(path, "PAL") || HasExtension(path, "DAT");
}

void ReadPictureFiles(const std::string& path, Inputs& inputs) {
  if (!IsScreenPictureName(path) || HasExtension(path, "SCI")) {
    inputs.Read(path);
    return;
  }
  inputs.Read(WithExtension(path, "PAL"));
  inputs.Read(WithExtension(path, "DAT"));
}

ScreenPicture ScreenPictureOf(const std::string& path, Inputs& inputs) {
  // Any extension but SCI is taken as half of a pair, so other pictures have to be sorted out with
  // IsScreenPictureName beforehand.
  if (HasExtension(path, "SCI")) return ParseSci(inputs.Read(path), path);
  const std::string image_path = WithExtension(path, "DAT");
  return ParsePair(inputs.Read(WithExtension(path, "PAL")), inputs.Read(image_path), image_path);
}

std::vector<uint8_t> ScreenImageBytes(const ScreenPicture& picture) {
  return ScreenImageFileBytes(picture.pixels);
}

std::vector<uint8_t> SciPictureBytes(const ScreenPicture& picture) {
  return SciPictureFileBytes(ColourBytes(picture.palette), picture.pixels);
}

std::string WithoutExtension(const std::string& path) {
  const std::string extension = ExtensionOf(path);
  // The extra 1 is the dot: "art/SUN.SCI" has 11 characters, and 11 - 3 - 1 leaves the 7 of
  // "art/SUN".
  return extension.empty() ? path : path.substr(0, path.size() - extension.size() - 1);
}

std::string WithExtension(const std::string& path, const std::string& extension) {
  return WithoutExtension(path) + "." + extension;
}
