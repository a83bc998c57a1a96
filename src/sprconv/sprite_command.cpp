/*
 * Makes a sprite file from one picture, from reading to writing in a single function. The inputs
 * are read before the output is checked, because that check is given them. The picture is then
 * decoded and brought to one colour index per pixel, and its size is tested. Writing comes last,
 * so an error thrown earlier leaves the output unwritten.
 */
#include <vector>

#include "formats/panel_places.h"
#include "formats/sprite_file.h"
#include "sprconv/commands.h"
#include "sprconv/decode.h"
#include "sprconv/files.h"
#include "sprconv/fitting.h"
#include "sprconv/messages.h"
#include "sprconv/mistakes.h"
#include "sprconv/palette_mapping.h"
#include "sprconv/palette_source.h"
#include "sprconv/screen_files.h"

namespace {

// The largest sprite the panel's load can show, from where it pastes it to the screen's corner.
constexpr int kLoadableWidth = Vga::kWidth - panel_place::kLoadedSpriteX;
constexpr int kLoadableHeight = Vga::kHeight - panel_place::kLoadedSpriteY;

}  // namespace

void RunSprite(const SpriteArguments& arguments) {
  Inputs inputs;
  // This reference is used again after the palette source has been read into the same Inputs, so
  // later reads must leave earlier bytes in place.
  const std::vector<uint8_t>& picture_bytes = inputs.Read(arguments.picture);
  if (!arguments.palette.empty()) ReadPaletteSource(arguments.palette, inputs);
  CheckOutputs({arguments.out}, arguments.force, inputs);
  WarnUnreachableNames({arguments.out});

  const DecodedImage decoded = DecodePicture(picture_bytes, arguments.picture);
  int width = 0, height = 0;
  std::vector<uint8_t> indices;
  const ColourTable palette = arguments.palette.empty()
                                  ? DefaultVgaPalette()
                                  : PaletteSourceOf("--palette", arguments.palette, inputs);
  if (const auto* indexed = std::get_if<IndexedImage>(&decoded)) {
    width = indexed->width;
    height = indexed->height;
    // Without a palette argument the indices pass through unchanged, and the dither setting has no
    // effect on them.
    indices = arguments.palette.empty() ? indexed->pixels
                                        : MapOntoPalette(*indexed, palette, arguments.dither);
  } else {
    const RgbaImage image = OverBlack(std::get<RgbaImage>(decoded));
    width = image.width;
    height = image.height;
    // Full-colour pixels have no indices to keep, so they are always mapped, onto the default VGA
    // palette if none was given.
    indices = MapOntoPalette(image, palette, arguments.dither);
  }
  if (!SpriteFileHolds(width, height)) {
    throw UserError(arguments.picture + ": a sprite file cannot hold a block of " +
                    std::to_string(width) + " x " + std::to_string(height) + " pixels");
  }
  // Unlike the limit above, this one only brings a note; the file is still written.
  if (width > kLoadableWidth || height > kLoadableHeight) {
    Note(arguments.out + ": larger than the " + std::to_string(kLoadableWidth) + " x " +
         std::to_string(kLoadableHeight) + " the cutter's panel can show on L");
  }
  WriteOutputFile(arguments.out, SpriteFileTextOfPixels(width, height, indices));
}
