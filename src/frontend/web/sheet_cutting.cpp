/*
 * Cuts one picture into sprite files plus a JSON list of the cuts, and reports the outcome as a
 * sentence for the page. CutSheet checks the prefix, reads the picture, gets the rectangles from
 * Boxes, names every output and looks those names up in the sprite folder, all before the first
 * write. The outputs are gathered in one OutputFiles and committed together. A UserError thrown on
 * the way ends as a "not cut" message.
 */
#include "frontend/web/sheet_cutting.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

#include "formats/sprite_file.h"
#include "platform/dos_files.h"
#include "platform/letter_case.h"
#include "sprconv/auto_cut.h"
#include "sprconv/cut_json.h"
#include "sprconv/files.h"
#include "sprconv/messages.h"
#include "sprconv/screen_files.h"
#include "sprconv/sheet_grid.h"

namespace {

constexpr size_t kLongestBase = 8;

// Returns at least one rectangle or throws UserError, so the caller may use front() and back() of
// the frames it builds from them.
std::vector<Rect> Boxes(const ScreenPicture& screen, const std::string& picture,
                        const SheetCut& cut) {
  if (cut.automatic) {
    // The colour of the top left pixel is taken as the background.
    std::vector<Rect> boxes = FindSprites(screen, {screen.At(0, 0), 1, 0});
    if (boxes.empty()) throw UserError(picture + ": no sprite differs from the background");
    return boxes;
  }
  if (cut.width < 1 || cut.height < 1) throw UserError("cells need a size of 1 or more");
  std::vector<Rect> cells = GridCells(cut.width, cut.height, 0, 0, 0, 0);
  if (cells.empty()) {
    throw UserError(picture + ": no cell of the grid lies inside the 320 x 200 picture");
  }
  return cells;
}

}  // namespace

std::string CutSheet(const UploadFolders& folders, const std::string& picture,
                     const SheetCut& cut) {
  const std::string shown = picture + ": ";
  const std::string prefix = dos::AsciiUpper(cut.prefix);
  // The parameter is unsigned because isalnum is undefined for negative char values. The test also
  // keeps dots and slashes out of names that are appended to the sprite folder's path.
  if (prefix.empty() || !std::all_of(prefix.begin(), prefix.end(),
                                     [](unsigned char c) { return std::isalnum(c) != 0; })) {
    return shown + "not cut: a prefix of letters and digits is needed";
  }
  const std::string pictures(folders.pictures);
  const std::string sprites(folders.sprites);
  try {
    Inputs inputs;
    const ScreenPicture screen = ScreenPictureOf(pictures + picture, inputs);
    const std::vector<Rect> boxes = Boxes(screen, picture, cut);
    std::vector<JsonFrame> frames;
    for (size_t i = 0; i < boxes.size(); ++i)
      frames.push_back({prefix + CutNumber(i, boxes.size()) + ".SPR", boxes[i], boxes[i]});
    // The 4 is for ".SPR": HERO001.SPR has 11 characters and passes, while HEROES001.SPR has 13
    // and is refused.
    if (frames.back().name.size() > kLongestBase + 4) {
      return shown + "not cut: " + frames.back().name + " is longer than the menu's 8 characters";
    }
    const std::string json = prefix + ".json";
    const std::string host_folder = dos::ResolvePath(sprites);
    std::vector<std::string> names = {json};
    for (const JsonFrame& frame : frames) names.push_back(frame.name);
    // The JSON name is looked up along with the sprites, and the first name found goes into the
    // message.
    const auto taken = std::find_if(names.begin(), names.end(), [&](const std::string& name) {
      return dos::FindEntry(host_folder, name).has_value();
    });
    if (taken != names.end())
      return shown + "not cut: the sprite folder has " + *taken + ": choose another prefix";
    OutputFiles files;
    for (const JsonFrame& frame : frames) {
      const Rect& r = frame.frame;
      files.Write(
          sprites + frame.name,
          SpriteFileTextOfPixels(r.width, r.height, CropPixels(screen.pixels, Vga::kWidth, 1, r)));
    }
    files.Write(sprites + json, CutJson(frames, picture, screen.palette));
    // A return or an exception before this call leaves the whole set uncommitted.
    files.Commit();
    return shown + "cut into " + std::to_string(frames.size()) + " sprites, " +
           frames.front().name + " to " + frames.back().name + ", with " + json;
  } catch (const UserError& error) {
    return shown + "not cut: " + error.what();
  }
}
