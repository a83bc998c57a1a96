#include "installation.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assets.h"
#include "formats/panel_colours.h"
#include "formats/sprite_file.h"
#include "painter.h"
#include "picture.h"
#include "platform/letter_case.h"
#include "services/screen.h"

namespace fs = std::filesystem;

namespace {

// The cutter reads its icon into elements 0 to 1300, so the file holds at least that many.
constexpr int kIconLastIndex = 1300;
// The panel pastes the icon at (63,151), left of the dividers at x = 112 and within its frame.
constexpr int kIconMaxWidth = 49;
constexpr int kIconMaxHeight = 44;

const fs::path kPictures = "PICS";
const fs::path kSettings = "ruta.inf";

// One file of an installation, by its name in the installation's folder.
struct InstallationFile {
  fs::path name;
  std::vector<uint8_t> bytes;
};

InstallationFile Text(fs::path name, std::string_view text) {
  return {std::move(name), std::vector<uint8_t>(text.begin(), text.end())};
}

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::vector<uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes(fs::file_size(path));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return bytes;
}

bool ExistsInAnyCase(const fs::path& folder, const fs::path& name) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (dos::AsciiLower(entry.path().filename().string()) == dos::AsciiLower(name.string()))
      return true;
  }
  return false;
}

// Only the picture folder holds what the user may change: the rest are the program's files.
bool IsSamplePicture(const fs::path& name) { return *name.begin() == kPictures; }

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

std::vector<InstallationFile> DrawnFiles(Language language) {
  const Picture forest = DrawSample("bosque.txt");
  const bool english = language == Language::kEnglish;
  const std::string_view title = english ? "title_en.txt" : "title_es.txt";
  const std::string_view first = english ? "pixr_en.txt" : "pixr.txt";
  const std::string_view second = english ? "pixra_en.txt" : "pixra.txt";
  return {
      Text(kSettings, "DATA/\r\nSPRITES/\r\nPICS/\r\n"),
      {"DATA/princi.pal", PaletteFileBytes(Draw({"princi.txt"}))},
      {"DATA/pixr.dat", ScreenImageBytes(Draw({"princi.txt", "menu.txt", title, first}))},
      {"DATA/pixra.dat", ScreenImageBytes(Draw({"princi.txt", "menu.txt", title, second}))},
      Text("DATA/icono.dat", IconFileText()),
      {"PICS/nave.sci", SciPictureBytes(DrawSample("nave.txt"))},
      {"PICS/mazmorra.sci", SciPictureBytes(DrawSample("mazmorra.txt"))},
      {"PICS/bosque.pal", PaletteFileBytes(forest)},
      {"PICS/bosque.dat", ScreenImageBytes(forest)},
  };
}

std::vector<InstallationFile> ReadFiles(const fs::path& demo) {
  std::vector<InstallationFile> files;
  try {
    for (const auto& entry : fs::recursive_directory_iterator(demo)) {
      if (entry.is_regular_file())
        files.push_back({entry.path().lexically_relative(demo), ReadFile(entry.path())});
    }
  } catch (const std::exception& error) {
    throw std::runtime_error("cannot read the demo installation in " + demo.string() + ": " +
                             error.what());
  }
  if (!IsInstallation(demo))
    throw std::runtime_error(demo.string() + " holds no demo installation (no ruta.inf)");
  std::sort(files.begin(), files.end(),
            [](const InstallationFile& a, const InstallationFile& b) { return a.name < b.name; });
  return files;
}

LayOutResult WriteInstallation(const fs::path& folder, std::vector<InstallationFile> files,
                               const std::optional<fs::path>& converter) {
  // The settings file makes the folder an installation, so it is written last: a lay-out that
  // fails half-way is not taken for one.
  std::stable_partition(files.begin(), files.end(),
                        [](const InstallationFile& file) { return file.name != kSettings; });
  LayOutResult result;
  for (const auto& name : {"DATA", "SPRITES", "PICS"}) fs::create_directories(folder / name);
  if (converter) {
    fs::copy_file(*converter, folder / kPictures / "PIXRA", fs::copy_options::overwrite_existing);
    result.written.push_back(kPictures / "PIXRA");
  }
  for (const auto& file : files) {
    const fs::path path = folder / file.name;
    fs::create_directories(path.parent_path());
    if (IsSamplePicture(file.name) && ExistsInAnyCase(path.parent_path(), path.filename())) {
      result.kept.push_back(file.name);
      continue;
    }
    WriteFile(path, file.bytes);
    result.written.push_back(file.name);
  }
  return result;
}

}  // namespace

LayOutResult LayOutInstallation(const fs::path& folder, const std::optional<fs::path>& converter,
                                Language language) {
  return WriteInstallation(folder, DrawnFiles(language), converter);
}

LayOutResult CopyInstallation(const fs::path& demo, const fs::path& folder,
                              const std::optional<fs::path>& converter) {
  return WriteInstallation(folder, ReadFiles(demo), converter);
}

bool IsInstallation(const fs::path& folder) { return ExistsInAnyCase(folder, kSettings); }
