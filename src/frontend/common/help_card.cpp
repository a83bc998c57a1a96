/*
 * Builds the help card's text: the fixed key list, then the picture names wrapped into rows, then
 * a closing line that is kept however many names there are.
 */
#include "frontend/common/help_card.h"

#include <string_view>

namespace {

constexpr std::string_view kKeys[] = {
    "PICTURE MENU",
    " Type a picture's name, then Enter.",
    " , (comma) switches to a palette",
    "   and screen image pair, and back.",
    " Esc ends the program.",
    "WORKSPACE",
    " Arrows move the frame by V pixels;",
    " V / v or the wheel: V up / down.",
    " Click or drag on the picture: the",
    "   frame's centre follows the mouse.",
    " S saves, L loads a sprite; Esc asks",
    "   whether to leave.",
    " X, Y: the preview's top-left pixel",
    "   is the picture's (X + 8, Y + 7).",
    "PICTURES",
};

// The rows the screen has room for between the border's rows.
constexpr size_t kRowsInside = 23;

}  // namespace

std::vector<std::string> HelpCardLines(const std::vector<std::string>& pictures) {
  std::vector<std::string> lines(std::begin(kKeys), std::end(kKeys));
  std::string line;
  for (const std::string& picture : pictures) {
    // The 1 counts the blank put before each name.
    if (!line.empty() && line.size() + 1 + picture.size() > kHelpCardColumns) {
      lines.push_back(line);
      line.clear();
    }
    line += ' ';
    // A longer name is cut to 37 characters, which with its blank fills the 38 columns.
    line.append(picture, 0, kHelpCardColumns - 1);
  }
  if (pictures.empty()) line = " none in the picture folder";
  lines.push_back(line);
  // One row is held back for the closing line: 15 fixed rows leave 7 for names, and further names
  // are dropped.
  if (lines.size() > kRowsInside - 1) lines.resize(kRowsInside - 1);
  lines.push_back("Any key or click closes this card.");
  return lines;
}
