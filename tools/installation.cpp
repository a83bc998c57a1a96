#include "installation.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets.h"
#include "formats/panel_colours.h"
#include "formats/sprite_file.h"
#include "painter.h"
#include "picture.h"
#include "services/screen.h"

namespace fs = std::filesystem;

namespace {

// The cutter reads its icon into elements 0 to 1300, so the file holds at least that many.
constexpr int kIconLastIndex = 1300;
// The panel pastes the icon at (63,151), left of the dividers at x = 112 and within its frame.
constexpr int kIconMaxWidth = 49;
constexpr int kIconMaxHeight = 44;

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void WriteFile(const fs::path& path, const std::string& text) {
  WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

Picture Draw(const std::vector<std::string_view>& assets, Picture picture = {}) {
  Painter painter(picture);
  for (const auto name : assets) painter.Run(AssetText(name), name);
  return picture;
}

// A sample picture to cut: the panel's standard colours, the colours of its icon, then the art.
Picture DrawSample(std::string_view art) {
  Picture picture;
  for (int i = 0; i < panel_colour::kCount; ++i) {
    std::copy(panel_colour::kStandard[i].begin(), panel_colour::kStandard[i].end(),
              picture.palette.begin() + 3 * (panel_colour::kFirst + i));
  }
  return Draw({"panel.txt", art}, picture);
}

// The icon as a sprite file: the last index, a line end, then the elements of its image block,
// padded with zeros.
std::string IconFileText() {
  Picture scratch;
  Painter painter(scratch);
  painter.Run(AssetText("icono.txt"), "icono.txt");
  const PixelMap& icon = painter.Map("icon");
  if (icon.width > kIconMaxWidth || icon.height > kIconMaxHeight)
    throw std::runtime_error("the icon does not fit beside the preview");
  // Clear pixels show the panel's black.
  std::vector<uint8_t> pixels;
  for (const int pixel : icon.pixels) pixels.push_back(static_cast<uint8_t>(std::max(pixel, 0)));
  std::vector<int16_t> elements(kIconLastIndex + 1, 0);
  PackBlock(icon.width, icon.height, pixels, elements);
  return SpriteFileText(kIconLastIndex, elements);
}

}  // namespace

void LayOutInstallation(const fs::path& folder, const std::optional<fs::path>& converter,
                        Language language) {
  const fs::path data = folder / "DATA", sprites = folder / "SPRITES", pictures = folder / "PICS";
  for (const auto& path : {data, sprites, pictures}) fs::create_directories(path);
  WriteFile(folder / "ruta.inf", std::string("DATA/\r\nSPRITES/\r\nPICS/\r\n"));

  const Picture menu_palette = Draw({"princi.txt"});
  WriteFile(data / "princi.pal", PaletteFileBytes(menu_palette));
  const bool english = language == Language::kEnglish;
  const std::string_view title = english ? "title_en.txt" : "title_es.txt";
  const std::string_view first = english ? "pixr_en.txt" : "pixr.txt";
  const std::string_view second = english ? "pixra_en.txt" : "pixra.txt";
  WriteFile(data / "pixr.dat", ScreenImageBytes(Draw({"princi.txt", "menu.txt", title, first})));
  WriteFile(data / "pixra.dat", ScreenImageBytes(Draw({"princi.txt", "menu.txt", title, second})));
  WriteFile(data / "icono.dat", IconFileText());

  WriteFile(pictures / "nave.sci", SciPictureBytes(DrawSample("nave.txt")));
  WriteFile(pictures / "mazmorra.sci", SciPictureBytes(DrawSample("mazmorra.txt")));
  const Picture forest = DrawSample("bosque.txt");
  WriteFile(pictures / "bosque.pal", PaletteFileBytes(forest));
  WriteFile(pictures / "bosque.dat", ScreenImageBytes(forest));

  if (converter)
    fs::copy_file(*converter, pictures / "PIXRA", fs::copy_options::overwrite_existing);
}
