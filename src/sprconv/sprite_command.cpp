#include <array>
#include <map>
#include <vector>

#include "formats/panel_places.h"
#include "formats/picture_file_bytes.h"
#include "formats/sprite_file.h"
#include "sprconv/colour_reduction.h"
#include "sprconv/commands.h"
#include "sprconv/decode.h"
#include "sprconv/files.h"
#include "sprconv/fitting.h"
#include "sprconv/messages.h"
#include "sprconv/screen_files.h"

namespace {

// The largest sprite the panel's load can show, from where it pastes it to the screen's corner.
constexpr int kLoadableWidth = Vga::kWidth - panel_place::kLoadedSpriteX;
constexpr int kLoadableHeight = Vga::kHeight - panel_place::kLoadedSpriteY;

// A true-colour picture in the nearest colours of the palette, each colour looked up once.
std::vector<uint8_t> NearestIndices(const RgbaImage& image, const ColourTable& palette) {
  std::array<bool, 256> usable;
  usable.fill(true);
  std::map<std::array<uint8_t, 3>, uint8_t> found;
  std::vector<uint8_t> indices;
  indices.reserve(image.rgba.size() / 4);
  for (size_t i = 0; i < image.rgba.size(); i += 4) {
    const std::array<uint8_t, 3> colour = {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
    auto [entry, added] = found.try_emplace(colour, 0);
    if (added) entry->second = static_cast<uint8_t>(NearestColour(colour, palette, usable));
    indices.push_back(entry->second);
  }
  return indices;
}

}  // namespace

void RunSprite(const SpriteArguments& arguments) {
  Inputs inputs;
  const std::vector<uint8_t>& picture_bytes = inputs.Read(arguments.picture);
  if (!arguments.palette.empty()) inputs.Read(arguments.palette);
  CheckOutputs({arguments.out}, arguments.force, inputs);

  const DecodedImage decoded = DecodePicture(picture_bytes, arguments.picture);
  int width = 0, height = 0;
  std::vector<uint8_t> indices;
  if (const auto* indexed = std::get_if<IndexedImage>(&decoded)) {
    width = indexed->width;
    height = indexed->height;
    indices = indexed->pixels;
  } else {
    const RgbaImage image = OverBlack(std::get<RgbaImage>(decoded));
    width = image.width;
    height = image.height;
    const ColourTable palette = arguments.palette.empty()
                                    ? DefaultVgaPalette()
                                    : PaletteFileColours(inputs.Read(arguments.palette));
    indices = NearestIndices(image, palette);
  }
  if (!SpriteFileHolds(width, height)) {
    throw UserError(arguments.picture + ": a sprite file cannot hold a block of " +
                    std::to_string(width) + " x " + std::to_string(height) + " pixels");
  }
  if (width > kLoadableWidth || height > kLoadableHeight) {
    Note(arguments.out + ": larger than the " + std::to_string(kLoadableWidth) + " x " +
         std::to_string(kLoadableHeight) + " the cutter's panel can show on L");
  }
  WriteOutputFile(arguments.out, SpriteFileTextOfPixels(width, height, indices));
}
