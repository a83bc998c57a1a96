/*
 * Finds what the menu can open by listing the folder that is the third value of "ruta.inf". A
 * missing or too short "ruta.inf" gives an empty list, not a failure. Names are compared in upper
 * case, whatever case the folder holds.
 */
#include "cutter/menu_pictures.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string_view>

#include "cutter/folder_settings.h"
#include "platform/dos_files.h"
#include "platform/error.h"
#include "platform/folder_index.h"
#include "platform/host_file.h"
#include "platform/letter_case.h"

namespace {

std::optional<std::string> PictureFolder() {
  const std::optional<std::vector<uint8_t>> text = ReadHostFile(dos::ResolvePath("ruta.inf"));
  if (!text) return std::nullopt;
  try {
    return ReadInfValues(*text, 3)[2];
  } catch (const Failure&) {
    return std::nullopt;
  }
}

// Needs at least 4 characters: the subtraction is unsigned and would wrap around. The caller skips
// shorter names first.
std::string_view BaseOf(std::string_view name) { return name.substr(0, name.size() - 4); }

}  // namespace

std::vector<std::string> MenuPictures() {
  const std::optional<std::string> folder = PictureFolder();
  if (!folder) return {};
  std::set<std::string> names;
  for (const std::string& name : dos::NamesStartingWith(dos::ResolvePath(*folder), "")) {
    names.insert(dos::AsciiUpper(name));
  }
  std::vector<std::string> pictures;
  for (const std::string& name : names) {
    if (name.size() <= 4) continue;
    const std::string base(BaseOf(name));
    if (name.ends_with(".SCI")) pictures.push_back(name);
    // NAVE.PAL with NAVE.DAT gives the one entry "NAVE.PAL NAVE.DAT"; beside NAVE.SCI, whose
    // conversion writes both, only NAVE.SCI is listed.
    if (name.ends_with(".PAL") && names.contains(base + ".DAT") && !names.contains(base + ".SCI")) {
      pictures.push_back(name);
      pictures.back().append(" ").append(base).append(".DAT");
    }
  }
  std::sort(pictures.begin(), pictures.end());
  return pictures;
}
