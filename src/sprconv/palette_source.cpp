/*
 * Turns the palette an option names into a 6-bit colour table. ReadPaletteSource has the file read
 * into the inputs, and PaletteSourceOf then goes by name for the standard palette, SCI and PAL,
 * and by decoding for the rest.
 */
#include "sprconv/palette_source.h"

#include <algorithm>
#include <variant>
#include <vector>

#include "formats/picture_file_bytes.h"
#include "formats/picture_layouts.h"
#include "platform/dos_files.h"
#include "sprconv/decode.h"
#include "sprconv/files.h"
#include "sprconv/messages.h"
#include "sprconv/screen_files.h"

namespace {

constexpr const char* kStandardName = "vga";

std::string Takes(const std::string& option) {
  return option + " takes a .PAL file of 768 bytes, an SCI picture, an indexed picture or " +
         kStandardName;
}

}  // namespace

void ReadPaletteSource(const std::string& path, Inputs& inputs) {
  if (!dos::SameName(path, kStandardName)) inputs.Read(path);
}

ColourTable PaletteSourceOf(const std::string& option, const std::string& path, Inputs& inputs) {
  // Tested before any reading, so a file of this very name is not opened.
  if (dos::SameName(path, kStandardName)) return DefaultVgaPalette();
  // A path has the extension if setting it leaves the name the same.
  const bool sci = dos::SameName(WithExtension(path, "SCI"), path);
  const bool pal = dos::SameName(WithExtension(path, "PAL"), path);
  if (sci) return ScreenPictureOf(path, inputs).palette;
  const std::vector<uint8_t>& bytes = inputs.Read(path);
  if (pal) {
    if (bytes.size() != kPaletteBytes) {
      throw UserError(path + ": " + std::to_string(bytes.size()) + " bytes, not a palette file; " +
                      Takes(option));
    }
    return PaletteFileColours(bytes);
  }
  DecodedImage decoded;
  try {
    decoded = DecodePicture(bytes, path);
  } catch (const UserError& error) {
    // The decoder's message already names the file; what the option takes is added to it.
    throw UserError(std::string(error.what()) + "; " + Takes(option));
  }
  const auto* indexed = std::get_if<IndexedImage>(&decoded);
  if (!indexed) throw UserError(path + ": a true-colour picture has no palette; " + Takes(option));
  ColourTable palette{};
  // Decoded palettes have 8 bits a channel, the colour table 6.
  std::transform(indexed->palette.begin(), indexed->palette.end(), palette.begin(), SixBits);
  return palette;
}
