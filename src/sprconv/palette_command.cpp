/*
 * Makes one palette file to be shared by several pictures. RunPalette reads the files into one
 * Inputs, checks the output name against them, turns each picture into true colour through
 * PictureColours, and writes the palette found for them all.
 */
#include <string>
#include <variant>
#include <vector>

#include "sprconv/commands.h"
#include "sprconv/decode.h"
#include "sprconv/files.h"
#include "sprconv/fitting.h"
#include "sprconv/palette_mapping.h"
#include "sprconv/screen_files.h"
#include "sprconv/shared_palette.h"

namespace {

// A picture's colours as import sees them: a pair or SCI picture as its screen shows it, any
// other picture whole and over black.
RgbaImage PictureColours(const std::string& path, Inputs& inputs) {
  // Screen pictures are told by name before any decoding. Their palette is at 6 bits, so it is
  // scaled up to match the 8-bit colours of the other pictures.
  if (IsScreenPictureName(path)) {
    const ScreenPicture screen = ScreenPictureOf(path, inputs);
    return TrueColourOf(IndexedImage{Vga::kWidth,
                                     Vga::kHeight,
                                     {screen.pixels.begin(), screen.pixels.end()},
                                     ScaleColours(screen.palette)});
  }
  const DecodedImage decoded = DecodePicture(inputs.Read(path), path);
  if (const auto* indexed = std::get_if<IndexedImage>(&decoded)) return TrueColourOf(*indexed);
  return OverBlack(std::get<RgbaImage>(decoded));
}

}  // namespace

void RunPalette(const PaletteArguments& arguments) {
  Inputs inputs;
  for (const std::string& path : arguments.pictures) ReadPictureFiles(path, inputs);
  // Comes after the reading, as it is given the inputs, and before the decoding, so a refused
  // output costs no work.
  CheckOutputs({arguments.out}, arguments.force, inputs);

  std::vector<RgbaImage> pictures;
  for (const std::string& path : arguments.pictures) {
    pictures.push_back(PictureColours(path, inputs));
  }
  WriteOutputFile(arguments.out, ColourBytes(SharedPalette(pictures, arguments.colours)));
}
