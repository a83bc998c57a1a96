/*
 * Runs the cut command: it reads the inputs, loads the screen, gets a list of cuts from a grid,
 * from a search for sprites or from a list file, checks them and then makes the outputs. Each of
 * the three sources yields the same Cut records, so the code after them does not depend on the
 * mode. CheckCuts has to come before the output loop, which crops each rectangle without testing
 * its bounds. The loop also gathers the entries for the contact sheet and the JSON, which are made
 * after it, and one Commit ends the work.
 */
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "formats/sprite_file.h"
#include "sprconv/auto_cut.h"
#include "sprconv/commands.h"
#include "sprconv/contact_sheet.h"
#include "sprconv/cut_json.h"
#include "sprconv/files.h"
#include "sprconv/fitting.h"
#include "sprconv/messages.h"
#include "sprconv/mistakes.h"
#include "sprconv/png_file.h"
#include "sprconv/screen_files.h"
#include "sprconv/sheet_grid.h"

namespace {

struct Cut {
  std::string sprite_path;
  // The text under the cut on the contact sheet: its number, or its listed name without the
  // extension.
  std::string label;
  Rect rect;
  Rect source;              // the cell `rect` was trimmed from, or `rect`
  std::string listed_name;  // the name a list gives it; empty for a numbered cut
};

// "AxB" with the separator given, as two whole numbers.
std::pair<int, int> ParsePair(const std::string& option, const std::string& text, char separator) {
  std::istringstream in(text);
  int first = 0, second = 0;
  char between = 0;
  // Reading the second number has to run into the end of the text, which is what sets eof: "16x16"
  // passes, while "16x16 " and "16x16,8" are refused.
  if (!(in >> first >> between >> second) || between != separator || !in.eof()) {
    throw UserError(option + " " + text + ": expected two whole numbers with '" +
                    std::string(1, separator) + "' between them");
  }
  return {first, second};
}

// Stops at the first pixel of another index. The rectangle has to lie inside the picture, as it is
// not checked here.
bool HoldsOnly(const ScreenPicture& picture, const Rect& rect, int index) {
  for (int y = rect.y; y < rect.y + rect.height; ++y) {
    for (int x = rect.x; x < rect.x + rect.width; ++x) {
      if (picture.At(x, y) != index) return false;
    }
  }
  return true;
}

// Cuts named PREFIX001 and on, in the order of `boxes`; each pairs the rectangle cut with the
// cell it was trimmed from.
std::vector<Cut> NumberedCuts(const std::string& prefix,
                              const std::vector<std::pair<Rect, Rect>>& boxes) {
  std::vector<Cut> cuts;
  for (size_t i = 0; i < boxes.size(); ++i) {
    const std::string label = CutNumber(i, boxes.size());
    cuts.push_back({prefix + label + ".SPR", label, boxes[i].first, boxes[i].second, ""});
  }
  return cuts;
}

// Makes the cuts of a regular grid, in the order GridCells gives the cells. Cells dropped as empty
// take no number, so the file names run on without gaps.
std::vector<Cut> GridCuts(const CutArguments& arguments, const ScreenPicture& picture) {
  const auto [width, height] = ParsePair("--grid", arguments.grid, 'x');
  const auto [origin_x, origin_y] = ParsePair("--origin", arguments.origin, ',');
  const auto [gap_x, gap_y] = ParsePair("--gap", arguments.gap, ',');
  if (width < 1 || height < 1 || gap_x < 0 || gap_y < 0) {
    throw UserError("--grid " + arguments.grid + " --gap " + arguments.gap +
                    ": cells need a size of 1 or more and gaps of 0 or more");
  }
  const std::vector<Rect> grid = GridCells(width, height, origin_x, origin_y, gap_x, gap_y);
  std::vector<std::pair<Rect, Rect>> cells;
  for (const Rect& cell : grid) {
    // The whole cell is tested before any trimming, and --skip-empty may name another index than
    // --trim.
    if (arguments.skip_empty && HoldsOnly(picture, cell, *arguments.skip_empty)) continue;
    Rect cut = cell;
    if (arguments.trim) {
      const std::optional<Rect> trimmed = TrimmedCell(picture, cell, *arguments.trim);
      // No rectangle means that trimming left nothing of the cell, so it is dropped like an empty
      // one.
      if (!trimmed) continue;
      cut = *trimmed;
    }
    // Tested only after the empty cells are dropped, so --count 3 gives the first three cells that
    // are kept, not the first three of the grid.
    if (arguments.count && static_cast<int>(cells.size()) == *arguments.count) break;
    cells.emplace_back(cut, cell);
  }
  // This comes before the test of `cells`, which is empty in this case too and would give the
  // wrong reason.
  if (grid.empty()) {
    throw UserError(arguments.source.path + ": no cell of the grid " + arguments.grid + " at " +
                    arguments.origin + " lies inside the 320 x 200 picture");
  }
  if (cells.empty()) throw UserError(arguments.source.path + ": every cell of the grid is empty");
  return NumberedCuts(arguments.out, cells);
}

std::vector<Cut> AutoCuts(const CutArguments& arguments, const ScreenPicture& picture) {
  // Without --background, the pixel in the top left corner is taken as the background.
  AutoCutOptions options{arguments.background.value_or(picture.At(0, 0)), arguments.min_size,
                         arguments.merge};
  std::vector<std::pair<Rect, Rect>> boxes;
  for (const Rect& box : FindSprites(picture, options)) {
    if (arguments.count && static_cast<int>(boxes.size()) == *arguments.count) break;
    // A box that was found has no larger cell around it, so it is its own source and counts as
    // untrimmed.
    boxes.emplace_back(box, box);
  }
  if (boxes.empty()) {
    throw UserError(arguments.source.path + ": no sprite of " + std::to_string(options.min_size) +
                    " pixels or more differs from the background " +
                    std::to_string(options.background));
  }
  return NumberedCuts(arguments.out, boxes);
}

// The cuts as a list file that --list reads back to the same files, given the folder of
// --out: one NAME X Y W H a line.
std::string ListText(const std::vector<Cut>& cuts) {
  std::string text;
  for (const Cut& cut : cuts) {
    const Rect& r = cut.rect;
    // Folder and extension are left out because ListedCuts puts them back: OUT/HERO001.SPR is
    // listed as HERO001 and read again with --out OUT.
    text += WithoutExtension(std::filesystem::path(cut.sprite_path).filename().string()) + " " +
            std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.width) + " " +
            std::to_string(r.height) + "\n";
  }
  return text;
}

// A list file: one cut a line, NAME X Y W H; blank lines and lines from '#' are left out.
std::vector<Cut> ListedCuts(const CutArguments& arguments, std::span<const uint8_t> bytes) {
  std::istringstream lines(std::string(bytes.begin(), bytes.end()));
  std::vector<Cut> cuts;
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    // Blank lines and comments are counted too, so the number in a message is the line's place in
    // the file.
    ++number;
    // getline takes off only the line feed, so a line ending in CR LF still has its carriage
    // return.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream in(line);
    std::string name;
    if (!(in >> name) || name[0] == '#') continue;
    Rect rect;
    std::string rest;
    // The last read has to fail: anything after the fourth number, as in "HERO 0 0 16 16 8", makes
    // the line malformed.
    if (!(in >> rect.x >> rect.y >> rect.width >> rect.height) || (in >> rest)) {
      throw UserError(arguments.list + ", line " + std::to_string(number) +
                      ": expected NAME X Y W H");
    }
    // A name without an extension gets .SPR and any other keeps its own: HERO and HERO.SPR both
    // give HERO.SPR, with the label HERO.
    const std::string file = WithoutExtension(name) == name ? name + ".SPR" : name;
    cuts.push_back({arguments.out + "/" + file, WithoutExtension(name), rect, rect, name});
  }
  if (cuts.empty()) throw UserError(arguments.list + ": lists no cut");
  return cuts;
}

// A list names files inside --out only: a folder part could reach any file of the user's.
bool IsPlainName(const std::string& name) {
  return name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
}

std::string RectText(const Rect& rect) {
  return std::to_string(rect.width) + " x " + std::to_string(rect.height) + " at " +
         std::to_string(rect.x) + "," + std::to_string(rect.y);
}

// Checks the cuts and all the output names together, before the first output is made. The names
// are gathered while the rectangles are checked, then tested for repeats, for folder parts and
// against the inputs and --force.
void CheckCuts(const std::vector<Cut>& cuts, const CutArguments& arguments, const Inputs& inputs) {
  std::vector<std::string> outputs;
  for (const Cut& cut : cuts) {
    const Rect& r = cut.rect;
    // A list can hold any int, so the size is compared with what is left of the picture instead of
    // adding it to the position, which could overflow. The order matters: x and y are known not to
    // be negative by the time they are subtracted. At x = 310 a width of 10 passes and 11 is
    // refused.
    if (r.width < 1 || r.height < 1 || r.x < 0 || r.y < 0 || r.width > Vga::kWidth - r.x ||
        r.height > Vga::kHeight - r.y) {
      throw UserError(cut.sprite_path + ": the cut " + RectText(r) +
                      " does not lie inside the 320 x 200 picture");
    }
    if (!SpriteFileHolds(r.width, r.height)) {
      throw UserError(cut.sprite_path + ": a sprite file cannot hold a block of " + RectText(r));
    }
    outputs.push_back(cut.sprite_path);
    if (arguments.png) outputs.push_back(WithExtension(cut.sprite_path, "PNG"));
  }
  if (!arguments.sheet.empty()) outputs.push_back(arguments.sheet);
  if (!arguments.json.empty()) outputs.push_back(arguments.json);
  if (!arguments.list_out.empty()) outputs.push_back(arguments.list_out);
  CheckNamedOnce(outputs);
  for (const Cut& cut : cuts) {
    // Numbered cuts have no listed name and pass here: their path comes from --out itself, which
    // may name a folder.
    if (!cut.listed_name.empty() && !IsPlainName(cut.listed_name)) {
      throw UserError(arguments.list + ": " + cut.listed_name +
                      ": a cut's name is a file name inside --out, without '/', '\\' or '..'");
    }
  }
  CheckOutputs(outputs, arguments.force, inputs);
  std::vector<std::string> sprites;
  sprites.reserve(cuts.size());
  for (const Cut& cut : cuts) sprites.push_back(cut.sprite_path);
  // Only the sprites' names are passed on, not those of the PNG, sheet, JSON or list files.
  WarnUnreachableNames(sprites);
}

}  // namespace

void RunCut(const CutArguments& arguments) {
  // Each condition adds 0 or 1, so both no mode and more than one are refused.
  if (!arguments.grid.empty() + !arguments.list.empty() + arguments.automatic != 1) {
    throw UserError("cut: give one of --grid, --list and --auto");
  }
  Inputs inputs;
  ReadSource(arguments.source, inputs);
  // The list is read up front with the picture's files, so `inputs` knows of it when CheckCuts
  // compares the outputs with the inputs.
  if (!arguments.list.empty()) inputs.Read(arguments.list);

  const ScreenPicture picture = LoadScreen(arguments.source, inputs);
  // Just one mode is set here, so without --auto an empty grid means a list.
  const std::vector<Cut> cuts = arguments.automatic ? AutoCuts(arguments, picture)
                                : arguments.grid.empty()
                                    ? ListedCuts(arguments, inputs.Read(arguments.list))
                                    : GridCuts(arguments, picture);
  CheckCuts(cuts, arguments, inputs);

  OutputFiles files;
  std::vector<SheetEntry> sheet_entries;
  std::vector<JsonFrame> frames;
  for (const Cut& cut : cuts) {
    frames.push_back(
        {std::filesystem::path(cut.sprite_path).filename().string(), cut.rect, cut.source});
    // The same cropped pixels go to the sprite, its PNG and the contact sheet, so the three agree.
    const std::vector<uint8_t> pixels = CropPixels(picture.pixels, Vga::kWidth, 1, cut.rect);
    files.Write(cut.sprite_path, SpriteFileTextOfPixels(cut.rect.width, cut.rect.height, pixels));
    if (arguments.png) {
      files.Write(WithExtension(cut.sprite_path, "PNG"),
                  IndexedPngBytes(cut.rect.width, cut.rect.height, pixels, picture.palette));
    }
    if (!arguments.sheet.empty())
      sheet_entries.push_back({cut.label, cut.rect.width, cut.rect.height, pixels});
  }
  if (!arguments.sheet.empty()) {
    const Sheet sheet = ContactSheet(sheet_entries, picture.palette);
    files.Write(arguments.sheet,
                IndexedPngBytes(sheet.width, sheet.height, sheet.pixels, picture.palette));
  }
  if (!arguments.list_out.empty()) files.Write(arguments.list_out, ListText(cuts));
  if (!arguments.json.empty()) {
    files.Write(arguments.json, CutJson(frames, arguments.source.path, picture.palette));
  }
  // Comes after the last Write, so an exception while any output is being made leaves before the
  // commit.
  files.Commit();
  // front and back are valid because each of the three sources throws instead of returning no
  // cuts.
  std::printf("%zu cuts: %s to %s\n", cuts.size(), cuts.front().sprite_path.c_str(),
              cuts.back().sprite_path.c_str());
}
