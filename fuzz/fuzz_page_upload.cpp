// Adds an arbitrary file under an arbitrary name, as the page does with what a user gives it
// (the first byte is the name's length). Whatever comes, the message names the file, only the
// picture or the sprite folder changes, and an added file holds exactly the bytes given, under
// a name the menu types, or for a picture in today's formats is a pair of such names.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frontend/web/picture_upload.h"
#include "scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// At most 8 capital letters or digits, a dot, and one of the extensions kept.
bool IsMenuName(const std::string& name) {
  const size_t dot = name.find('.');
  if (dot == 0 || dot > 8) return false;
  for (size_t i = 0; i < dot; ++i) {
    if (!(name[i] >= 'A' && name[i] <= 'Z') && !(name[i] >= '0' && name[i] <= '9')) return false;
  }
  const std::string extension = name.substr(dot);
  return extension == ".SCI" || extension == ".PAL" || extension == ".DAT" || extension == ".SPR";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t name_length = std::min<size_t>(data[0] % 64, size - 1);
  const std::string name(reinterpret_cast<const char*>(data + 1), name_length);
  const std::span<const uint8_t> bytes(data + 1 + name_length, size - 1 - name_length);
  EnterScratchFolder();
  const std::vector<fs::path> folders = {"PICS", "SPRITES"};
  for (const fs::path& folder : folders) fs::create_directories(folder);

  const std::string message = AddUserFile({"PICS/", "SPRITES/"}, name, bytes);
  if (!message.starts_with(name + ": ")) std::abort();
  const bool added = message.substr(name.size()).starts_with(": added as ");
  std::vector<fs::path> kept;
  size_t outside = 0;
  for (const auto& entry : fs::directory_iterator(".")) {
    if (std::find(folders.begin(), folders.end(), entry.path().filename()) == folders.end()) {
      ++outside;
      continue;
    }
    for (const auto& file : fs::directory_iterator(entry.path())) kept.push_back(file.path());
  }
  // A picture in today's formats comes in as a pair: a palette file and a screen image of one
  // name, of the sizes the menu opens.
  const bool pair = added && kept.size() == 2;
  if (outside != 0 || kept.size() != (added ? (pair ? 2u : 1u) : 0u)) std::abort();
  if (pair) {
    std::sort(kept.begin(), kept.end());
    const std::string image = kept[0].filename().string();
    const std::string palette = kept[1].filename().string();
    if (!IsMenuName(image) || !image.ends_with(".DAT") || !palette.ends_with(".PAL") ||
        image.substr(0, image.size() - 4) != palette.substr(0, palette.size() - 4) ||
        fs::file_size(kept[0]) != 64007 || fs::file_size(kept[1]) != 768)
      std::abort();
  } else if (added) {
    if (!IsMenuName(kept[0].filename().string())) std::abort();
    std::ifstream in(kept[0], std::ios::binary);
    const std::vector<uint8_t> stored{std::istreambuf_iterator<char>(in),
                                      std::istreambuf_iterator<char>()};
    if (!std::equal(stored.begin(), stored.end(), bytes.begin(), bytes.end())) std::abort();
  }
  for (const fs::path& folder : folders) fs::remove_all(folder);
  return 0;
}
