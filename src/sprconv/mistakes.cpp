/*
 * Catches slips in the names and pictures a user gives, and leaves output files alone.
 * UnreachableReason judges one path by its text, and WarnUnreachableNames groups the paths by its
 * answer to give one note for each reason. CheckImportOrder looks at the disk and throws; the two
 * Warn functions call Note and return.
 */
#include "sprconv/mistakes.h"

#include <filesystem>
#include <map>
#include <system_error>

#include "platform/dos_files.h"
#include "sprconv/import.h"
#include "sprconv/messages.h"

namespace fs = std::filesystem;

namespace {

// What the cutter's name fields hold.
constexpr size_t kLongestCutterName = 12;
constexpr const char* kSpriteFolder = "SPRITES";

// Gives the first reason that applies, or an empty string for a name the cutter can open.
// ABCDEFGH.SPR has 12 characters and passes the length test.
std::string UnreachableReason(const std::string& path) {
  const fs::path name(path);
  const std::string file = name.filename().string();
  if (file.size() > kLongestCutterName) {
    return "longer than the " + std::to_string(kLongestCutterName) +
           " characters the cutter's name fields hold, so the cutter cannot open it";
  }
  // A.B.SPR has its first dot at 1 and its last at 3, so it is refused; a name with no dot gives
  // npos twice and passes.
  if (file.find('.') != file.rfind('.')) {
    return "the cutter takes a name's extension from its first dot, so it cannot open it";
  }
  bool in_sprites = false;
  for (const fs::path& part : name.parent_path()) {
    if (in_sprites) {
      return "in a folder inside " + std::string(kSpriteFolder) +
             ", which the cutter's S and L do not reach";
    }
    // Set after the test above, so SPRITES/A.SPR passes, while SPRITES/OLD/A.SPR is caught at OLD.
    in_sprites = dos::SameName(part.string(), kSpriteFolder);
  }
  return "";
}

// The error code keeps a failed lookup from throwing; it counts as no file.
bool IsFile(const std::string& path) {
  std::error_code error;
  return dos::IsValidName(path) && fs::is_regular_file(dos::ResolvePath(path), error);
}

}  // namespace

void WarnUnreachableNames(const std::vector<std::string>& paths) {
  std::map<std::string, std::vector<std::string>> by_reason;
  for (const std::string& path : paths) {
    const std::string reason = UnreachableReason(path);
    if (!reason.empty()) by_reason[reason].push_back(path);
  }
  for (const auto& [reason, named] : by_reason) {
    std::string text = named.front();
    if (named.size() > 1) text += " and " + std::to_string(named.size() - 1) + " more";
    text += ": ";
    text += reason;
    Note(text);
  }
}

void CheckImportOrder(const std::string& picture, const std::string& out) {
  // Both conditions are needed: a mistyped picture name alone is not reported here.
  if (!IsFile(picture) && IsFile(out)) {
    throw UserError(picture + ": no such file, but " + out +
                    " is one: import takes the PICTURE first, then OUT, the name of the two "
                    "files without extension");
  }
}

void WarnHiddenPanel(const std::string& path, const ScreenPicture& picture) {
  const std::vector<int> entries = PanelEntriesInOtherColours(picture);
  if (entries.empty()) return;
  std::string list;
  for (const int entry : entries) list += (list.empty() ? "" : ", ") + std::to_string(entry);
  Note(path + ": its pixels use colour " + list +
       ", which the cutter's panel draws in, in colours of their own, so parts of the panel "
       "will not show; --panel-colours gives the panel its colours and moves those pixels to "
       "the nearest others");
}
